// RFC 3339 time text: the one form the program stores (UTC, "+00:00", only
// as many fraction digits as the instant needs), a strict reader of any
// offset, and date-times that keep the offset they were given in. Stored
// texts of one form sort in time order, which queries rely on.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

// An instant as whole seconds since the Unix epoch plus nanoseconds; wide
// enough for every year RFC 3339 can write (0000 to 9999).
struct Timestamp {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;  // 0 ..= 999'999'999

  static Timestamp from_system(std::chrono::system_clock::time_point t);
  [[nodiscard]] std::int64_t unix_millis() const;  // truncated toward the past
  friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

enum class FractionDigits { Auto, Millis, Micros, Nanos };
enum class UtcSuffix { Offset, Z };  // "+00:00" or "Z"

// Writes the instant in UTC. Auto writes no fraction when it is zero, else
// the fewest of 3, 6 or 9 digits that are exact; the others truncate.
std::string format_rfc3339(Timestamp t, FractionDigits digits = FractionDigits::Auto,
                           UtcSuffix suffix = UtcSuffix::Offset);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)"; 'T' and 'Z' in either
// case. Fraction digits beyond nine are read and dropped. A leap second
// (":60") reads as the first instant of the next second.
// Fails with "not an RFC 3339 time" on anything else, including an
// impossible date.
Result<Timestamp> parse_rfc3339(std::string_view text);

// A date-time as it was written: the instant and its offset from UTC.
// Compare instants, not these: 10:00+01:00 and 09:00Z are the same moment.
struct OffsetDateTime {
  Timestamp instant;
  std::int32_t offset_seconds = 0;  // east of UTC, whole minutes, under 24 hours
  friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

// The same reader, keeping the offset ("-00:00" reads as UTC).
Result<OffsetDateTime> parse_rfc3339_offset(std::string_view text);

// The local date and time at the offset, a fraction only when it is not
// zero (nine digits, trailing zeros removed), then "Z" for UTC or "±HH:MM":
// "2026-03-01T09:05:07.25Z". None when the local year is outside 0000-9999,
// which RFC 3339 cannot write.
std::optional<std::string> format_rfc3339_offset(const OffsetDateTime& time);

}  // namespace core
