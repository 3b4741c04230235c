/*
 * Maps JSON values to operations and back, by variant index. Reading resolves the tag to an index
 * first, then hands that index and the whole value to the range that owns it. Writing picks the
 * range from the operation's own index, against the same two boundaries, so both directions agree
 * on the owner. No state is kept between calls.
 */
#include "planfold/codec/op_codec.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "core/json/reader.hpp"
#include "core/json/tagged.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/writer.hpp"
#include "planfold/codec/op_ranges.hpp"

namespace planfold {
namespace {

using core::json::Kind;
using core::json::Value;

constexpr std::string_view kTagKey = "op";

// A word is accepted from either source, a number only from the journal; a number from the
// interface ends in the invalid type failure.
core::Result<std::size_t> read_tag(const Value& tag, OpSource source) {
  if (tag.is_string()) {
    if (auto index = op_index(tag.as_string())) return *index;
    return core::fail(core::json::unknown_variant(tag.as_string(), op_names));
  }
  if (source == OpSource::journal && tag.kind() == Kind::u64) {
    // The bound is checked before the cast: with 51 operations, 50 is the last index accepted.
    if (tag.as_u64() < op_count) return static_cast<std::size_t>(tag.as_u64());
    return core::fail(core::json::invalid_value(core::json::integer_phrase(tag.as_u64()),
                                                fmt::format("variant index 0 <= i < {}", op_count)));
  }
  return core::fail(core::json::invalid_type(core::json::unexpected_phrase(tag), "variant identifier"));
}

core::Result<Op> decode_variant(std::size_t index, const Value& value) {
  // The tests run in ascending order, so each needs only an upper bound: 17 goes to the outline
  // range, 18 to fabric, 35 to ceilings.
  if (index < codec::kFabricBegin) return codec::OutlineOps::decode(index, value);
  if (index < codec::kCeilingBegin) return codec::FabricOps::decode(index, value);
  return codec::CeilingOps::decode(index, value);
}

void write_variant_members(core::json::Writer& out, const Op& op) {
  if (op.index() < codec::kFabricBegin) return codec::OutlineOps::write_members(out, op);
  if (op.index() < codec::kCeilingBegin) return codec::FabricOps::write_members(out, op);
  codec::CeilingOps::write_members(out, op);
}

}  // namespace

core::Result<Op> decode_op(const Value& value, OpSource source) {
  // The tag is found over the whole object before any field is read.
  const std::size_t index = TRY(core::json::tagged_variant(
      value, {kTagKey, "internally tagged enum Op"}, [source](const Value& tag) { return read_tag(tag, source); }));
  return decode_variant(index, value);
}

// A numeric tag gives false, even one that decode_op reads from the journal.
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
  write_variant_members(out, op);
  out.end_object();
  // Our own writer's text always reads back; the reading sorts the members.
  return *core::json::parse_payload(out.text());
}

}  // namespace planfold
