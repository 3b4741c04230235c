// The canonical JSON form that signatures cover: RFC 8785 (JCS) structure,
// no whitespace, its string escapes and its member order, but numbers only
// as integers. Integers of either 64-bit range are written exactly (the RFC
// would pass them through a double); a double is written as its integer when
// it is integral to within 2^-52 and below 9e15 in magnitude, and refused
// otherwise, so a signer and a verifier can never disagree on a number.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace core::json {

// The writer's one failure: a double it will not write.
struct JcsError {
  double number = 0;
  // "JCS: non-integer number 0.5 cannot be canonicalized by this
  // implementation", the number in plain decimal (shortest round trip).
  [[nodiscard]] std::string message() const;
};

// The canonical bytes of `value`; on failure no partial output is returned.
std::expected<std::string, JcsError> canonical_json(const Value& value);

// Appends the canonical form of `value`; on failure `out` holds a prefix the
// caller must drop.
std::expected<void, JcsError> write_canonical_value(std::string& out, const Value& value);

// The shortest round-trip digits of a finite double laid out without an
// exponent and without a fraction when it is integral: 0.85 is "0.85", 1.0
// is "1", 1e-7 is "0.0000001", 1e300 is "1" and 300 zeros.
std::string plain_decimal(double x);

// Appends `text` as a JSON string with the RFC's escapes (those of append_string).
void write_canonical_string(std::string& out, std::string_view text);

// Member order: the keys as UTF-16 code units, compared as unsigned numbers,
// a prefix first. It differs from UTF-8 byte order only where a character
// above U+FFFF meets one in U+E000-U+FFFF.
bool canonical_key_less(std::string_view a, std::string_view b);

}  // namespace core::json
