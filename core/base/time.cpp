/*
 * Converts between instants and RFC 3339 text, in UTC or at a given offset. Formatting floors the
 * seconds into whole days and a second of the day, so instants before 1970 take the same path as
 * later ones. Reading takes date and time from fixed columns, then an optional fraction, then a
 * mandatory zone, and refuses leftover text. parse_rfc3339 runs the offset reader and drops the
 * offset, which the instant already accounts for.
 */
#include "core/base/time.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>

namespace core {
namespace {

using namespace std::chrono;

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Reads exactly `count` decimal digits at `pos`.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
  // Checked before reading, so callers may pass positions past the end of a short text and simply
  // get none.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Rounds toward negative infinity where plain division rounds toward zero: -1 / 86'400 gives 0,
// this gives -1, which leaves second 86'399 of the day before.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

Timestamp Timestamp::from_system(system_clock::time_point t) {
  auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  std::int64_t secs = floor_div(ns, kNanosPerSecond);
  // Because secs was floored, the rest is never negative: one nanosecond before the epoch becomes
  // seconds -1 and nanos 999'999'999.
  return Timestamp{secs, static_cast<std::uint32_t>(ns - secs * kNanosPerSecond)};
}

std::int64_t Timestamp::unix_millis() const { return seconds * 1000 + nanos / 1'000'000; }

std::string format_rfc3339(Timestamp t, FractionDigits digits_wanted, UtcSuffix suffix) {
  std::int64_t days = floor_div(t.seconds, 86'400);
  std::int64_t second_of_day = t.seconds - days * 86'400;
  year_month_day date{sys_days{std::chrono::days{days}}};

  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()),
                                unsigned(date.month()), unsigned(date.day()), second_of_day / 3600,
                                second_of_day / 60 % 60, second_of_day % 60);
  FractionDigits d = digits_wanted;
  if (d == FractionDigits::Auto && t.nanos != 0) {
    // Tries the coarsest unit first: 250'000'000 gives .250, 1'000 gives .000001 and 1'500 needs
    // all nine digits.
    d = t.nanos % 1'000'000 == 0 ? FractionDigits::Millis
        : t.nanos % 1'000 == 0   ? FractionDigits::Micros
                                 : FractionDigits::Nanos;
  }
  switch (d) {
    case FractionDigits::Auto: break;
    case FractionDigits::Millis: out += fmt::format(".{:03}", t.nanos / 1'000'000); break;
    case FractionDigits::Micros: out += fmt::format(".{:06}", t.nanos / 1'000); break;
    case FractionDigits::Nanos: out += fmt::format(".{:09}", t.nanos); break;
  }
  out += suffix == UtcSuffix::Z ? "Z" : "+00:00";
  return out;
}

Result<OffsetDateTime> parse_rfc3339_offset(std::string_view text) {
  auto bad = [] { return fail("not an RFC 3339 time"); };
  auto at = [&](std::size_t pos, char c) { return pos < text.size() && text[pos] == c; };

  auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return bad();
  if (!at(4, '-') || !at(7, '-') || !(at(10, 'T') || at(10, 't')) || !at(13, ':') || !at(16, ':'))
    return bad();

  year_month_day date{std::chrono::year{*year}, std::chrono::month{unsigned(*month)},
                      std::chrono::day{unsigned(*day)}};
  // Second 60 is let through at any minute; the sum at the end carries it over, so 23:59:60
  // becomes 00:00:00 of the next day.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return bad();

  std::size_t pos = 19;
  std::uint32_t nanos = 0;
  if (at(pos, '.')) {
    std::size_t start = ++pos;
    // The weight of the next digit in nanoseconds: .25 adds 200'000'000 and 50'000'000. After nine
    // digits it has dropped to 0, so later digits add nothing.
    std::uint32_t scale = 100'000'000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      nanos += static_cast<std::uint32_t>(text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return bad();
  }

  std::int64_t offset = 0;
  if (at(pos, 'Z') || at(pos, 'z')) {
    ++pos;
  } else if (at(pos, '+') || at(pos, '-')) {
    auto oh = digits(text, pos + 1, 2), om = digits(text, pos + 4, 2);
    if (!oh || !om || !at(pos + 3, ':') || *oh > 23 || *om > 59) return bad();
    offset = (*oh * 3600 + *om * 60) * (text[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return bad();
  }
  if (pos != text.size()) return bad();

  std::int64_t days = sys_days{date}.time_since_epoch().count();
  // Local time minus the offset is UTC: 1970-01-01T00:30:00+01:00 gives 1'800 - 3'600 = -1'800.
  std::int64_t secs = days * 86'400 + *hour * 3600 + *minute * 60 + *second - offset;
  return OffsetDateTime{Timestamp{secs, nanos}, static_cast<std::int32_t>(offset)};
}

Result<Timestamp> parse_rfc3339(std::string_view text) {
  return TRY(parse_rfc3339_offset(text)).instant;
}

std::optional<std::string> format_rfc3339_offset(const OffsetDateTime& time) {
  // Adds back the offset the reader subtracted, so the date can differ from the UTC date and the
  // year check applies to the local year.
  const std::int64_t local = time.instant.seconds + time.offset_seconds;
  const std::int64_t days = floor_div(local, 86'400);
  const std::int64_t second_of_day = local - days * 86'400;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  if (int(date.year()) < 0 || int(date.year()) > 9999) return std::nullopt;

  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()),
                                unsigned(date.month()), unsigned(date.day()), second_of_day / 3600,
                                second_of_day / 60 % 60, second_of_day % 60);
  if (time.instant.nanos != 0) {
    std::string fraction = fmt::format("{:09}", time.instant.nanos);
    // Padding to nine digits keeps the leading zeros: 5'000'000 is written 005000000 and cut to
    // 005.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += "." + fraction;
  }
  if (time.offset_seconds == 0) {
    out += "Z";
  } else {
    // The sign is written separately, so the minutes come from the absolute value: -19'800 seconds
    // is 330 minutes, written -05:30.
    const std::int32_t minutes = std::abs(time.offset_seconds) / 60;
    out += fmt::format("{}{:02}:{:02}", time.offset_seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
  }
  return out;
}

}  // namespace core
