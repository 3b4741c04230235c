// Survey operations as JSON: the one operation decoder and the journal-entry
// writer, both driven by the operation schema (op_schema.hpp).
//
// An operation is an object whose "op" member holds its tag word, beside
// its fields ({"op":"set_name","room_id":"r1","name":"Hall"}), or an array
// of the tag word and the fields in declaration order (["set_name","r1","Hall"]).
// The decoder reads either and gives the operation or one message, the first
// failure met: the tag is found first (over the whole object), then the
// fields are read in the object's member order, then the first missing
// required field in declaration order is reported. A failure leaves nothing
// behind.
//
// Where the value comes from decides what the tag may be (OpSource):
//   interface - the page's operations: the tag must be a word;
//   journal   - a stored entry: the tag may also be the variant index 0 to
//               50, and the entry's "at_ms" is a member no operation knows.
// The probe: whether a stored entry that did not decode names, as its "op"
// text, an operation this decoder reads (a damaged entry rather than a newer
// build's). It is the membership test of the decoder's own tag table.
#pragma once

#include <cstdint>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "planfold/ops.hpp"

namespace planfold {

enum class OpSource : std::uint8_t { interface, journal };

// One operation from a JSON value.
core::Result<Op> decode_op(const core::json::Value& value, OpSource source = OpSource::interface);

// True when `entry` is an object whose "op" member is the word of one of the
// operations, compared byte for byte.
bool names_known_op(const core::json::Value& entry);

// The journal entry of an operation made at `at_ms`: one flat object with
// "at_ms", "op" and the fields (a flattened record's members among them),
// members in byte order, absent optional fields left out, non-finite
// numbers as null.
core::json::Value entry_value(std::int64_t at_ms, const Op& op);

}  // namespace planfold

// An operation as a command argument read from a parsed value: the page's
// operations, tag words only. A list of them (std::vector<Op>) must be an
// array, and its first element that fails is the failure, without its
// position.
template <>
struct core::json::Codec<planfold::Op> {
  static core::Result<planfold::Op> read(ValueSource& in) { return planfold::decode_op(in.current()); }
};
