/*
 * Pins down the JSON form of a laser status in both directions. The writer is compared with exact
 * text, the reader with expected structs, and a round trip ties the two together. A table of bad
 * inputs then fixes the wording of each refusal, so a change to either the accepted forms or the
 * messages shows up here.
 */
#include "lasertap/status.hpp"

#include <gtest/gtest.h>

#include "core/json/reader.hpp"

namespace lasertap {
namespace {

core::json::Value parse(std::string_view text) {
  auto value = core::json::parse(text);
  EXPECT_TRUE(value) << text;
  return *value;
}

TEST(DistoStatusJson, LeavesAbsentMembersOut) {
  EXPECT_EQ(
      disto_status_json(desktop_status()),
      R"({"state":"unavailable","reason":"The Bluetooth laser works on iPhone, iPad and Mac for now."})");
  // Zero, false and the empty string are values, not absence, so all six members must be written
  // even though three of them would test as false.
  DistoStatus full{.state = "ready",
                   .name = "D2",
                   .reason = "",
                   .battery_percent = 0,
                   .can_trigger = false,
                   .orientation = true};
  EXPECT_EQ(
      disto_status_json(full),
      R"({"state":"ready","name":"D2","reason":"","batteryPercent":0,"canTrigger":false,"orientation":true})");
}

TEST(ReadDistoStatus, ReadsObjectAndArrayForms) {
  // A null member reads as absent and an unknown one such as "extra" is ignored.
  auto read = read_disto_status(
      parse(R"({"state":"ready","name":null,"batteryPercent":80,"canTrigger":true,"extra":1})"));
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, (DistoStatus{.state = "ready", .battery_percent = 80, .can_trigger = true}));

  // The array form goes by position: state, name, reason, battery, trigger, orientation. Here 255
  // is the largest battery value that fits, and nulls again leave members unset.
  auto array = read_disto_status(parse(R"(["off","D2",null,255,null,false])"));
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_EQ(*array,
            (DistoStatus{.state = "off", .name = "D2", .battery_percent = 255, .orientation = false}));
}

TEST(ReadDistoStatus, RoundTripsWhatItWrites) {
  DistoStatus full{.state = "ready",
                   .name = "D2",
                   .reason = "r",
                   .battery_percent = 7,
                   .can_trigger = true,
                   .orientation = false};
  // One status has most members absent and the other has all six set, so both a lost member and an
  // invented one would break equality.
  for (const DistoStatus& s : {desktop_status(), full}) {
    auto back = read_disto_status(parse(disto_status_json(s)));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
  }
}

struct Refusal {
  const char* json;
  // Holds the part after the common prefix, which the test adds before comparing the whole
  // message.
  const char* message;
};

class ReadDistoStatusRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(ReadDistoStatusRefuses, WithTheReadersMessage) {
  auto read = read_disto_status(parse(GetParam().json));
  ASSERT_FALSE(read) << GetParam().json;
  EXPECT_EQ(read.error().message, std::string("bad status from the laser bridge: ") + GetParam().message);
}

// The cases sit just outside what is accepted: 256 and -1 around the 0 to 255 range, and 7
// elements against the required 6. A whole number written as 50.0 is still refused, and a repeated
// member is an error rather than the last one winning.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDistoStatusRefuses,
    testing::Values(
        Refusal{R"({"name":"x"})", "missing field `state`"},
        Refusal{R"({"state":"ready","batteryPercent":256})", "invalid value: integer `256`, expected u8"},
        Refusal{R"({"state":"ready","batteryPercent":-1})", "invalid value: integer `-1`, expected u8"},
        Refusal{R"({"state":"ready","batteryPercent":50.0})",
                "invalid type: floating point `50.0`, expected u8"},
        Refusal{R"({"state":"ready","state":"off"})", "duplicate field `state`"},
        Refusal{R"({"state":1})", "invalid type: integer `1`, expected a string"},
        Refusal{R"(["ready"])", "invalid length 1, expected struct DistoStatus with 6 elements"},
        Refusal{R"(["a",null,null,null,null,null,null])",
                "invalid length 7, expected fewer elements in array"},
        Refusal{R"("ready")", "invalid type: string \"ready\", expected struct DistoStatus"}));

}  // namespace
}  // namespace lasertap
