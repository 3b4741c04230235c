#include "planfold/codec/op_codec.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "core/json/content.hpp"
#include "core/json/flatten.hpp"
#include "core/json/reader.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/writer.hpp"
#include "planfold/codec/op_schema.hpp"

namespace planfold {
namespace {

using core::json::ContentSource;
using core::json::Kind;
using core::json::Value;

constexpr std::string_view kTagKey = "op";

core::Result<std::size_t> read_tag(const Value& tag, OpSource source) {
  if (tag.is_string()) {
    if (auto index = op_index(tag.as_string())) return *index;
    return core::fail(core::json::unknown_variant(tag.as_string(), op_names));
  }
  if (source == OpSource::journal && tag.kind() == Kind::u64) {
    if (tag.as_u64() < op_count) return static_cast<std::size_t>(tag.as_u64());
    return core::fail(core::json::invalid_value(core::json::integer_phrase(tag.as_u64()),
                                                fmt::format("variant index 0 <= i < {}", op_count)));
  }
  return core::fail(core::json::invalid_type(core::json::unexpected_phrase(tag), "variant identifier"));
}

// The object form: the tag is looked for over every member before any field
// is read.
core::Result<std::size_t> find_tag(const core::json::Object& members, OpSource source) {
  std::optional<std::size_t> index;
  for (const auto& member : members) {
    if (member.key != kTagKey) continue;
    if (index) return core::fail(core::json::duplicate_field(kTagKey));
    index = TRY(read_tag(member.value, source));
  }
  if (!index) return core::fail(core::json::missing_field(kTagKey));
  return *index;
}

// The fields of variant I, from the whole object (the tag is a member no
// variant knows) or from the array after its tag.
template <std::size_t I>
core::Result<Op> decode_variant(const Value& value) {
  using T = OpAt<I>;
  if constexpr (op::is_flattened<T>) {
    return Op(std::in_place_index<I>,
              TRY(core::json::read_flattened<ContentSource>(value, op::flattened_in<T>)));
  } else {
    ContentSource in(value, value.is_array() ? 1 : 0);
    return Op(std::in_place_index<I>, TRY(core::json::Codec<T>::read(in)));
  }
}

using VariantDecoder = core::Result<Op> (*)(const Value&);

template <std::size_t... I>
constexpr std::array<VariantDecoder, sizeof...(I)> variant_decoders(std::index_sequence<I...>) {
  return {&decode_variant<I>...};
}
constexpr auto kDecoders = variant_decoders(std::make_index_sequence<op_count>{});

}  // namespace

core::Result<Op> decode_op(const Value& value, OpSource source) {
  std::size_t index = 0;
  if (value.is_object()) {
    index = TRY(find_tag(value.as_object(), source));
  } else if (value.is_array()) {
    const auto& elements = value.as_array();
    if (elements.empty()) return core::fail(core::json::missing_field(kTagKey));
    index = TRY(read_tag(elements.front(), source));
  } else {
    return core::fail(
        core::json::invalid_type(core::json::unexpected_phrase(value), "internally tagged enum Op"));
  }
  return kDecoders[index](value);
}

bool names_known_op(const Value& entry) {
  if (!entry.is_object()) return false;
  const Value* tag = entry.find(kTagKey);
  return tag != nullptr && tag->is_string() && op_index(tag->as_string()).has_value();
}

core::json::Value entry_value(std::int64_t at_ms, const Op& op) {
  core::json::Writer out;
  out.begin_object();
  out.key("at_ms");
  out.integer(at_ms);
  out.key(kTagKey);
  out.string(op_name(op));
  std::visit(
      [&](const auto& each) {
        using T = std::remove_cvref_t<decltype(each)>;
        if constexpr (op::is_flattened<T>) {
          core::json::write_flattened_members(out, each, op::flattened_in<T>);
        } else {
          core::json::write_members(out, each);
        }
      },
      op);
  out.end_object();
  // Our own writer's text always reads back; the reading sorts the members.
  return *core::json::parse_payload(out.text());
}

}  // namespace planfold
