// The survey commands as the page meets them: one real program, the data
// folder on disk, the remembered identity as the only sign-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/base/time.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "invoke_fixture.hpp"
#include "planfold/apply.hpp"
#include "planfold/codec/heat_json.hpp"
#include "planfold/codec/op_codec.hpp"
#include "planfold/heat.hpp"

namespace {

namespace fs = std::filesystem;
using core::json::Value;
using solvaro::testing::Ran;
using ::testing::StartsWith;

using solvaro::testing::at;
using solvaro::testing::SurveyInvoke;
using solvaro::testing::text;

// Follows surveys from creation to listing, then changes the identity twice: another company must
// not see them, and with no identity each command is refused.
TEST_F(SurveyInvoke, ARememberedIdentityCreatesAndListsItsOwnSurveys) {
  remember("acme");
  const Value hall = ok("create_survey", R"({"name":"  Hall  "})");
  const std::string id = text(at(hall, "id"));
  // A UUID's text has 36 characters including its hyphens. Index 14 is the first digit of the
  // third group (8 + 1 + 4 + 1), which holds the version.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(text(at(hall, "name")), "Hall");
  EXPECT_EQ(text(at(hall, "op_count")), "0");
  EXPECT_EQ(text(at(hall, "status")), "draft");
  EXPECT_TRUE(at(hall, "job_id").is_null());
  const std::string created = text(at(hall, "created_at"));
  EXPECT_TRUE(created.ends_with("+00:00")) << created;
  EXPECT_TRUE(core::parse_rfc3339(created)) << created;
  EXPECT_EQ(text(at(hall, "updated_at")), created);

  // The reader turns \t into a tab, so the name is all blanks and nothing is left after trimming.
  EXPECT_EQ(err("create_survey", R"({"name":" \t "})"), "Survey needs a name");
  const std::string second = text(at(ok("create_survey", R"({"name":"Loft"})"), "id"));
  const Value listed = ok("list_surveys", "{}");
  ASSERT_TRUE(listed.is_array());
  ASSERT_EQ(listed.as_array().size(), 2u);
  // The later survey comes first in the list.
  EXPECT_EQ(text(at(listed.as_array()[0], "id")), second);
  EXPECT_EQ(text(at(listed.as_array()[1], "id")), id);

  remember("other-co");
  // A survey of another company is answered just like one that does not exist, so the reply does
  // not reveal that the id is in use.
  EXPECT_EQ(err("get_survey_display", fmt::format(R"({{"surveyId":"{}"}})", id)),
            "Survey " + id + " not found");
  EXPECT_EQ(text(ok("list_surveys", "{}")), "[]");

  fs::remove(data() / "offline_identity.json");
  // One set of arguments with the keys that the commands below read. Without them a command could
  // be rejected for a missing argument, and the sign-in check would not be what is tested.
  const std::string any =
      fmt::format(R"({{"surveyId":"{}","name":"x","status":"draft","op":{{"op":"set_name",)"
                  R"("room_id":"r","name":"x"}},"ops":[],"entries":[]}})",
                  id);
  for (const char* command :
       {"create_survey", "list_surveys", "get_survey_display", "append_survey_op", "append_survey_ops",
        "delete_survey", "set_survey_status", "rename_survey", "undo_survey_op", "redo_survey_ops"}) {
    EXPECT_EQ(err(command, any), "Not authenticated") << command;
  }
}

// No identity is remembered here, yet the replies are about the arguments and not "Not
// authenticated", so arguments are checked ahead of the sign-in. The status is checked that early
// as well, and by exact case: "Complete" is refused while "complete" is accepted further down.
TEST_F(SurveyInvoke, ArgumentsThatDoNotReadRejectTheCallBeforeTheSurvey) {
  struct Case {
    std::string command;
    std::string args;
    std::string message;
  };
  for (const auto& [command, args, message] : std::vector<Case>{
           {"delete_survey", "{}",
            "invalid args `surveyId` for command `delete_survey`: command delete_survey missing required key "
            "surveyId"},
           {"append_survey_op", R"({"surveyId":"s","op":{"room_id":"r1"}})",
            "invalid args `op` for command `append_survey_op`: missing field `op`"},
           {"append_survey_ops", R"({"surveyId":"s","ops":{"op":"set_name"}})",
            "invalid args `ops` for command `append_survey_ops`: invalid type: map, expected a sequence"},
           {"rename_survey", R"({"surveyId":"s","name":7})",
            "invalid args `name` for command `rename_survey`: invalid type: integer `7`, expected a string"},
           {"set_survey_status", R"({"surveyId":"s","status":"Complete"})",
            "Invalid survey status 'Complete'"},
       }) {
    EXPECT_EQ(err(command, args), message) << command << " " << args;
  }
  // Only the start is compared, because the text goes on to list the other accepted variants.
  EXPECT_THAT(
      err("append_survey_op", R"({"surveyId":"s","op":{"op":"teleport"}})"),
      StartsWith("invalid args `op` for command `append_survey_op`: unknown variant `teleport`, expected "
                 "one of `start_room`, "));
}

TEST_F(SurveyInvoke, AWalkedRoomClosesUndoesRedoesAndIsSignedOff) {
  remember("acme");
  const std::string id = text(at(ok("create_survey", R"({"name":"Hall"})"), "id"));
  // A rectangle of 4000 by 3000 mm. The first wall sets the direction with a turn of 0, and each
  // later one turns 90 degrees, so the fourth ends where the first began and the ring can close.
  const std::vector<std::string> walk{
      R"({"op":"start_room","room_id":"r1","name":"Hall"})",
      R"({"op":"add_wall","room_id":"r1","length_mm":4000,"turn_deg":0,"source":"keypad"})",
      R"({"op":"add_wall","room_id":"r1","length_mm":3000,"turn_deg":90,"source":"keypad"})",
      R"({"op":"add_wall","room_id":"r1","length_mm":4000,"turn_deg":90,"source":"disto","reading":"4.000"})",
      R"({"op":"add_wall","room_id":"r1","length_mm":3000,"turn_deg":90,"source":"keypad"})",
      R"({"op":"close_ring","room_id":"r1","method":"snap"})",
  };
  // The same operations are applied to a model inside the test, step by step with the program's,
  // to give an independent value for the heat report below. An operation the model refuses ends
  // the test at once.
  planfold::SurveyModel expected;
  for (const std::string& op : walk) {
    ASSERT_TRUE(planfold::apply_op(expected, *planfold::decode_op(*core::json::parse(op))));
    ok("append_survey_op", fmt::format(R"({{"surveyId":"{}","op":{}}})", id, op));
  }
  const std::string survey = fmt::format(R"({{"surveyId":"{}"}})", id);
  const Value view = ok("get_survey_display", survey);
  const Value& room = at(view, "display").find("rooms")->as_array().at(0);
  EXPECT_EQ(text(at(room, "closed")), "true");
  // 4 m by 3 m gives 12.0 square metres.
  EXPECT_EQ(text(at(room, "area_m2")), "12.0");
  EXPECT_EQ(text(at(view, "heat")), core::json::to_text(planfold::heat_loss_report(expected)));
  EXPECT_EQ(text(at(at(view, "meta"), "op_count")), "6");
  EXPECT_EQ(text(at(view, "editable")), "true");

  // Each operation was appended by its own call, so one undo takes back just the closing and the
  // count falls from 6 to 5.
  const Value undone = ok("undo_survey_op", survey);
  ASSERT_EQ(at(undone, "undone").as_array().size(), 1u);
  EXPECT_EQ(text(at(at(undone, "undone").as_array()[0], "op")), "close_ring");
  EXPECT_EQ(text(at(at(at(undone, "view"), "meta"), "op_count")), "5");

  // The caller hands back the entries that undo returned, unchanged, and they restore both the
  // heat report and the count of 6.
  const Value redone = ok("redo_survey_ops",
                          fmt::format(R"({{"surveyId":"{}","entries":{}}})", id, text(at(undone, "undone"))));
  EXPECT_EQ(text(at(redone, "heat")), text(at(view, "heat")));
  EXPECT_EQ(text(at(at(redone, "meta"), "op_count")), "6");

  // Signing off blocks appending and undoing alike, but the survey can still be read, now marked
  // as not editable.
  ok("set_survey_status", fmt::format(R"({{"surveyId":"{}","status":"complete"}})", id));
  EXPECT_EQ(err("append_survey_op", fmt::format(R"({{"surveyId":"{}","op":{}}})", id, walk[0])),
            "Survey is signed off — reopen it to edit");
  EXPECT_EQ(err("undo_survey_op", survey), "Survey is signed off — reopen it to edit");
  EXPECT_EQ(text(at(ok("get_survey_display", survey), "editable")), "false");
}

}  // namespace
