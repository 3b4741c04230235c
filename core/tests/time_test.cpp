/*
 * Checks RFC 3339 formatting and parsing in both directions, with expected values written out so
 * that a mistake shared by writer and reader still shows. Times are pairs of whole Unix seconds
 * and nanoseconds, and the nanoseconds count forward even before 1970. The parameterised suites
 * cover writing, reading and refusing separately; the later tests cover round trips, times that
 * keep their written offset, and conversion from the system clock.
 */
#include "core/base/time.hpp"
#include "core/tests/error_of.hpp"

#include <gtest/gtest.h>

namespace core {
namespace {

using testing::error_of;

struct FormatCase {
  Timestamp time;
  const char* text;
};

// Needs no set-up of its own; the fixture exists so that the table below can feed one test per
// row.
class FormatRfc3339 : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRfc3339, WritesUtcWithFewestExactDigits) {
  EXPECT_EQ(format_rfc3339(GetParam().time), GetParam().text);
}

// The fraction grows in groups of three digits: 120'000'000 ns gives ".120", 123'456'000 gives six
// digits and 1 ns needs nine, while zero gives no fraction at all. For {-1, 500'000'000} the half
// second is added to 23:59:59, giving 23:59:59.500.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatRfc3339,
    ::testing::Values(FormatCase{{0, 0}, "1970-01-01T00:00:00+00:00"},
                    FormatCase{{1'700'000'000, 0}, "2023-11-14T22:13:20+00:00"},
                    FormatCase{{1'700'000'000, 120'000'000}, "2023-11-14T22:13:20.120+00:00"},
                    FormatCase{{1'700'000'000, 123'456'000}, "2023-11-14T22:13:20.123456+00:00"},
                    FormatCase{{1'700'000'000, 123'456'789}, "2023-11-14T22:13:20.123456789+00:00"},
                    FormatCase{{1'700'000'000, 1}, "2023-11-14T22:13:20.000000001+00:00"},
                    FormatCase{{1'709'164'800, 0}, "2024-02-29T00:00:00+00:00"},
                    FormatCase{{951'782'400, 0}, "2000-02-29T00:00:00+00:00"},
                    FormatCase{{-1, 500'000'000}, "1969-12-31T23:59:59.500+00:00"},
                    FormatCase{{-86'400 * 365, 0}, "1969-01-01T00:00:00+00:00"},
                    FormatCase{{253'402'300'799, 999'999'999}, "9999-12-31T23:59:59.999999999+00:00"}));

// Digits past the asked width are cut, not rounded: 123'456'789 ns in micros ends in 456, where
// rounding would give 457. A fixed width also prints zeros for a whole second, and the suffix is
// +00:00 when none is passed.
TEST(FormatRfc3339Fixed, TruncatesToTheAskedDigitsAndSuffix) {
  Timestamp t{1'700'000'000, 123'456'789};
  EXPECT_EQ(format_rfc3339(t, FractionDigits::Micros, UtcSuffix::Z), "2023-11-14T22:13:20.123456Z");
  EXPECT_EQ(format_rfc3339(t, FractionDigits::Millis, UtcSuffix::Z), "2023-11-14T22:13:20.123Z");
  EXPECT_EQ(format_rfc3339({0, 0}, FractionDigits::Millis), "1970-01-01T00:00:00.000+00:00");
}

struct ParseCase {
  const char* text;
  Timestamp time;
};

class ParseRfc3339 : public ::testing::TestWithParam<ParseCase> {};

// The assertion on the result must come first, since the next line dereferences it.
TEST_P(ParseRfc3339, ReadsAnyOffset) {
  auto parsed = parse_rfc3339(GetParam().text);
  ASSERT_TRUE(parsed) << GetParam().text;
  EXPECT_EQ(*parsed, GetParam().time);
}

// An offset is subtracted to reach UTC: 03:43:20 at +05:30 is 22:13:20 on the day before. Digits
// after the ninth are dropped, lower-case t and z are accepted, and the leap second 23:59:60 reads
// as the first second of the next day, 1'483'228'800.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRfc3339,
    ::testing::Values(ParseCase{"2023-11-14T22:13:20+00:00", {1'700'000'000, 0}},
                    ParseCase{"2023-11-14T22:13:20Z", {1'700'000'000, 0}},
                    ParseCase{"2023-11-14t22:13:20z", {1'700'000'000, 0}},
                    ParseCase{"2023-11-15T03:43:20+05:30", {1'700'000'000, 0}},
                    ParseCase{"2023-11-14T21:13:20-01:00", {1'700'000'000, 0}},
                    ParseCase{"2023-11-14T22:13:20.5Z", {1'700'000'000, 500'000'000}},
                    ParseCase{"2023-11-14T22:13:20.123456789+00:00", {1'700'000'000, 123'456'789}},
                    ParseCase{"2023-11-14T22:13:20.1234567891234Z", {1'700'000'000, 123'456'789}},
                    ParseCase{"2024-02-29T00:00:00Z", {1'709'164'800, 0}},
                    ParseCase{"1969-12-31T23:59:59.500+00:00", {-1, 500'000'000}},
                    ParseCase{"1900-01-01T00:00:00Z", {-2'208'988'800, 0}},
                    ParseCase{"2016-12-31T23:59:60Z", {1'483'228'800, 0}}));

class RejectRfc3339 : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectRfc3339, RefusesMalformedText) {
  auto parsed = parse_rfc3339(GetParam());
  ASSERT_FALSE(parsed) << GetParam();
  EXPECT_EQ(parsed.error().message, "not an RFC 3339 time");
}

// Each row breaks one rule, such as a missing offset, a space for the T, or a day the month lacks.
// 2100 is no leap year, being divisible by 100 but not by 400. Second 61 is refused although 60
// can be read, and the last row opens with a full-width digit that is not ASCII.
INSTANTIATE_TEST_SUITE_P(Cases, RejectRfc3339,
                         ::testing::Values("", "2023-11-14", "2023-11-14T22:13:20", "2023-11-14 22:13:20Z",
                                         "2023-02-29T00:00:00Z", "2100-02-29T00:00:00Z",
                                         "2023-13-01T00:00:00Z", "2023-11-31T00:00:00Z",
                                         "2023-11-14T24:00:00Z", "2023-11-14T22:60:00Z",
                                         "2023-11-14T22:13:61Z", "2023-11-14T22:13:20.Z",
                                         "2023-11-14T22:13:20+0530", "2023-11-14T22:13:20+24:00",
                                         "2023-11-14T22:13:20Z ", "+2023-11-14T22:13:20Z",
                                         "2023-1-14T22:13:20Z", "２023-11-14T22:13:20Z"));

TEST(Rfc3339, RoundTripsWhatItWrites) {
  // The earliest value is the start of year 1 plus 7 ns, so a four-digit year with leading zeros
  // and a nine-digit fraction must both survive.
  for (Timestamp t : {Timestamp{0, 0}, Timestamp{-62'135'596'800, 7}, Timestamp{1'234'567'890, 999'000'000}}) {
    auto back = parse_rfc3339(format_rfc3339(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
  }
}

TEST(OffsetDateTime, KeepsTheOffsetItWasWrittenIn) {
  struct Case {
    const char* text;
    OffsetDateTime time;
    const char* written;
  };
  // The stored seconds are UTC and the offset is kept beside them in seconds: 03:35:07 at -05:30
  // is 09:05:07 UTC with -19'800. This writer trims trailing zeros, so .250 comes back as .25, and
  // a zero offset is written as Z even when it was read as -00:00.
  for (const Case& c : {
           Case{"2026-03-01T09:05:07.250Z", {{1'772'355'907, 250'000'000}, 0}, "2026-03-01T09:05:07.25Z"},
           Case{"2026-03-01T10:05:07+01:00", {{1'772'355'907, 0}, 3600}, "2026-03-01T10:05:07+01:00"},
           Case{"2026-03-01T03:35:07.000000001-05:30", {{1'772'355'907, 1}, -19'800},
                "2026-03-01T03:35:07.000000001-05:30"},
           Case{"2026-03-01T09:05:07-00:00", {{1'772'355'907, 0}, 0}, "2026-03-01T09:05:07Z"},
       }) {
    Result<OffsetDateTime> parsed = parse_rfc3339_offset(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.time) << c.text;
    EXPECT_EQ(format_rfc3339_offset(*parsed), c.written);
  }
  EXPECT_EQ(error_of(parse_rfc3339_offset("2026-03-01")), "not an RFC 3339 time");
  // The local year must be one RFC 3339 can write.
  EXPECT_EQ(format_rfc3339_offset(OffsetDateTime{{253'402'300'799, 0}, 3600}), std::nullopt);
  // One second before year 0000 has no four-digit form, while the next second is the first that
  // can be written.
  EXPECT_EQ(format_rfc3339_offset(OffsetDateTime{{-62'167'219'201, 0}, 0}), std::nullopt);
  EXPECT_EQ(format_rfc3339_offset(OffsetDateTime{{-62'167'219'200, 0}, 0}), "0000-01-01T00:00:00Z");
}

TEST(Timestamp, FromSystemClockFloorsBeforeTheEpoch) {
  using namespace std::chrono;
  // One millisecond before the epoch becomes second -1 plus 999'000'000 ns. Rounding toward zero
  // would give second 0 and need a negative fraction; going back, -1 * 1000 + 999 is -1 again.
  auto t = Timestamp::from_system(system_clock::time_point{milliseconds{-1}});
  EXPECT_EQ(t, (Timestamp{-1, 999'000'000}));
  EXPECT_EQ(t.unix_millis(), -1);
}

}  // namespace
}  // namespace core
