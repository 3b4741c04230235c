/*
 * Reads and writes the internally tagged JSON form of a FabricTarget. Reading goes over one
 * buffered value twice: the tag is found first, then the alternative it picks reads its own fields
 * from that same value. An object and an array are both accepted on reading, while writing gives
 * the object form only.
 */
#include "planfold/codec/records.hpp"

#include <string_view>

namespace planfold {
namespace {

using core::json::ContentSource;
using core::json::Value;

constexpr std::string_view kTagKey = "element";

// The alternative's fields from the target's object (the tag is a key the
// alternative does not know) or from its array after the tag.
template <class Alternative>
core::Result<FabricTarget> read_fields(const Value& target) {
  if (target.is_object()) {
    ContentSource in(target);
    return FabricTarget{TRY(core::json::detail::read_object_form<Alternative>(in))};
  }
  // Starting at 1 skips the tag: in ["wall", 3] the first field read is 3, which becomes wall_idx.
  ContentSource in(target, 1);
  return FabricTarget{TRY(core::json::detail::read_array_form<Alternative>(in))};
}

// Ceiling and floor carry nothing: an object's other members are ignored,
// an array must hold the tag alone.
template <class Alternative>
core::Result<FabricTarget> read_unit(const Value& target) {
  // The reported length leaves out the tag, so ["floor", 7, 8] is refused with length 2.
  if (target.is_array() && target.as_array().size() > 1) {
    return core::fail(core::json::invalid_length(target.as_array().size() - 1,
                                                 core::json::elements_expectation(0, "sequence")));
  }
  return FabricTarget{Alternative{}};
}

// The target must already be known to be an array or an object, since whatever is not an array is
// taken as an object; Codec::read checks this first.
core::Result<FabricElement> read_tag(const Value& target) {
  if (target.is_array()) {
    const auto& elements = target.as_array();
    if (elements.empty()) return core::fail(core::json::missing_field(kTagKey));
    return core::json::read_word_or_index<FabricElement>(elements.front());
  }
  // The scan runs over all members instead of stopping at the first match. The tag may therefore
  // stand anywhere, and a second one is refused even if it repeats the same word.
  const Value* tag = nullptr;
  for (const auto& member : target.as_object()) {
    if (member.key != kTagKey) continue;
    if (tag) return core::fail(core::json::duplicate_field(kTagKey));
    tag = &member.value;
  }
  if (!tag) return core::fail(core::json::missing_field(kTagKey));
  return core::json::read_word_or_index<FabricElement>(*tag);
}

}  // namespace
}  // namespace planfold

core::Result<planfold::FabricTarget> core::json::Codec<planfold::FabricTarget>::read(ContentSource& in) {
  using planfold::FabricTarget;
  const Value& target = in.current();
  if (!target.is_object() && !target.is_array()) {
    return core::fail(invalid_type(unexpected_phrase(target), "internally tagged enum FabricTarget"));
  }
  switch (TRY(planfold::read_tag(target))) {
    case planfold::FabricElement::wall:
      return planfold::read_fields<FabricTarget::Wall>(target);
    case planfold::FabricElement::opening:
      return planfold::read_fields<FabricTarget::Opening>(target);
    case planfold::FabricElement::ceiling:
      return planfold::read_unit<FabricTarget::Ceiling>(target);
    case planfold::FabricElement::floor:
      return planfold::read_unit<FabricTarget::Floor>(target);
  }
  return core::fail("unreachable FabricTarget tag");  // read_tag gives only the four
}

void core::json::Codec<planfold::FabricTarget>::write(Writer& out, const planfold::FabricTarget& v) {
  out.begin_object();
  std::visit(
      [&](const auto& alternative) {
        using Alternative = std::remove_cvref_t<decltype(alternative)>;
        out.key(planfold::kTagKey);
        out.string(Alternative::word);
        // Ceiling and floor have no field table, so their object holds the tag alone.
        if constexpr (Record<Alternative>) write_members(out, alternative);
      },
      v.element);
  out.end_object();
}
