// The first step of reading an internally tagged value: which variant its
// tag names. An object carries the tag as one of its members, an array as
// its first element; the variant's own reader then reads the rest of the
// same value (the other members, or the elements after the first).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"

namespace core::json {

struct TaggedEnum {
  std::string_view tag;       // the tag member: "op", "kind"
  std::string_view expected;  // "internally tagged enum Op"
};

// The variant's position. `read_tag` turns the tag's value into it, failing
// for an unknown word and expecting "variant identifier" for anything else.
// A second tag member is a duplicate field, none a missing one; a value that
// is neither object nor array fails expecting `record.expected`.
template <class ReadTag>
Result<std::size_t> tagged_variant(const Value& value, const TaggedEnum& record, const ReadTag& read_tag) {
  if (value.is_object()) {
    std::optional<std::size_t> index;
    for (const Member& member : value.as_object()) {
      if (member.key != record.tag) continue;
      if (index) return fail(duplicate_field(record.tag));
      index = TRY(read_tag(member.value));
    }
    if (!index) return fail(missing_field(record.tag));
    return *index;
  }
  if (value.is_array()) {
    const Array& elements = value.as_array();
    if (elements.empty()) return fail(missing_field(record.tag));
    return read_tag(elements.front());
  }
  return fail(invalid_type(unexpected_phrase(value), record.expected));
}

}  // namespace core::json
