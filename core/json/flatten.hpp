// Flattened records: a record T one of whose members is itself a record
// whose fields stand in T's own object, beside T's fields, instead of under
// a key of their own. T's field table lists only its own fields; the member
// holding the inner record is named where T is read or written.
//
//   {"room_id":"r1","fixture_id":"f1","kind":"bath",...}  (Fixture inside AddFixture)
//
// Reading takes the object form only (an array has no place for the inner
// record's fields). T's own fields are read first, with T's missing-field
// check, before any inner field is looked at; the inner record then reads
// the same object, skipping every key that is not one of its fields.
#pragma once

#include <string_view>

#include "core/base/result.hpp"
#include "core/json/record.hpp"

namespace core::json {

// S is a source over a parsed value (ValueSource or ContentSource).
template <class S, Record T, Record Inner>
Result<T> read_flattened(const Value& value, Inner T::*inner) {
  if (!value.is_object()) return fail(invalid_type(unexpected_phrase(value), struct_expectation<T>()));
  S own(value);
  T out = TRY(detail::read_object_form<T>(own));
  S rest(value);
  out.*inner = TRY(detail::read_object_form<Inner>(rest));
  return out;
}

// T's own members, then the inner record's, into the object being written.
template <Record T, Record Inner>
void write_flattened_members(Writer& out, const T& v, Inner T::*inner) {
  write_members(out, v);
  write_members(out, v.*inner);
}

}  // namespace core::json
