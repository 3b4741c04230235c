/*
 * Drives the survey editing commands and checks the edits through the number of recorded
 * operations and the answers' exact JSON. Tests that edit first call signed_in_survey for a fresh
 * draft and pass its id to each command, while the catalogues and capture decisions need no
 * survey. One edit may record several operations, and a single undo has to take them all back
 * together. Rejected requests must leave the operation count as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/json/value.hpp"
#include "core/json/writer.hpp"
#include "invoke_fixture.hpp"

namespace {

using core::json::Value;
using solvaro::testing::at;
using solvaro::testing::text;

class SurveyEditing : public solvaro::testing::SurveyInvoke {
 protected:
  // Signed in through a remembered identity, with one empty draft survey.
  std::string signed_in_survey() {
    remember("acme");
    return text(at(ok("create_survey", R"({"name":"Home"})"), "id"));
  }
  static std::string survey_args(const std::string& id) { return fmt::format(R"({{"surveyId":"{}"}})", id); }

  // Gives -1 when the count is not a number. No expected count is negative, so a malformed view
  // fails the comparison instead of passing as zero.
  static double op_count(const Value& view) {
    const Value& count = at(at(view, "meta"), "op_count");
    return count.is_number() ? count.to_f64() : -1;
  }
};

// Only the sizes are checked, not the entries. No survey is created, and the unknown key given to
// survey_archetypes does no harm.
TEST_F(SurveyEditing, CataloguesAnswerTheirFixedLists) {
  EXPECT_EQ(ok("survey_fixture_kinds", "{}").as_array().size(), 26u);
  EXPECT_EQ(ok("survey_archetypes", R"({"ignored":true})").as_array().size(), 7u);
  EXPECT_EQ(ok("survey_wall_templates", "{}").as_array().size(), 10u);
  EXPECT_EQ(ok("survey_roof_templates", "{}").as_array().size(), 8u);
  const Value library = ok("survey_heat_library", "{}");
  ASSERT_TRUE(library.is_object());
  EXPECT_EQ(at(library, "u_presets").as_array().size(), 26u);
  EXPECT_EQ(at(library, "regions").as_array().size(), 19u);
  EXPECT_EQ(at(library, "age_bands").as_array().size(), 13u);
}

TEST_F(SurveyEditing, CaptureDecisionsAnswerWithoutASurvey) {
  // The hand chosen by the user is reported as the source of the decision, and the sheet's 90
  // degrees come back as -90.0 for a right turn.
  EXPECT_EQ(
      core::json::to_text(ok("survey_sheet_turn",
                             R"({"walk":{"chosen_hand":"right"},"wallTurnsDeg":[90],"sheet":{"deg":90}})")),
      R"({"walking":{"hand":"right","from":"chosen"},"next":"right","turn_deg":-90.0})");
  // 2.4 metres become 2400 mm. The reading goes to the ceiling because the sheet is in that mode,
  // although the active field is "width". The request has no walk, yet the answer carries one with
  // its fields set to null.
  EXPECT_EQ(
      core::json::to_text(ok("survey_laser_shot",
                             R"({"request":{"metres":2.4,"sheet":[90],"editor":{"sheet_mode":"ceiling",)"
                             R"("editable":true,"busy":false,"active_field":"width"}}})")),
      R"({"action":{"kind":"set_ceiling","mm":2400},)"
      R"("walk":{"last_bearing_deg":null,"room_side":null,"picked":null,"chosen_hand":null}})");
  EXPECT_EQ(err("survey_sheet_turn", R"({"walk":{},"wallTurnsDeg":[],"sheet":{"flipped":true}})"),
            "invalid args `sheet` for command `survey_sheet_turn`: missing field `deg`");
}

TEST_F(SurveyEditing, ARoomsWallLengthIsSetAsOneStepThatKeepsItClosed) {
  const std::string id = signed_in_survey();
  const std::string room = fmt::format(R"("surveyId":"{}","roomId":"r1")", id);
  // Six operations, the same number that a rectangle walked by hand takes: a start, four walls and
  // a closing.
  EXPECT_EQ(
      op_count(ok("survey_stamp_room", "{" + room + R"(,"name":"Room 1","widthMm":4000,"depthMm":3000})")),
      6);

  // A closed room has no next wall to offer, so the preview is null and not an error.
  EXPECT_EQ(
      core::json::to_text(ok("survey_next_wall_preview", "{" + room + R"(,"turnDeg":90,"lengthMm":2000})")),
      "null");
  // Wall 0 is dragged from y 0 to -0.3, that is 300 mm outwards. The two side walls grow from 3000
  // to 3300 while the dragged wall and the one opposite stay at 4000.
  EXPECT_EQ(core::json::to_text(
                at(ok("survey_slide_wall_preview",
                      "{" + room + R"(,"wallIdx":0,"drag":{"from_x":2,"from_y":0,"to_x":2,"to_y":-0.3}})"),
                   "lengths_mm")),
            "[4000,3300,4000,3300]");

  // 6 + 3 = 9: two wall lengths and a new closing are recorded, since changing one side alone
  // would leave a gap in the rectangle. The previews above added nothing to the count.
  EXPECT_EQ(op_count(ok("survey_set_wall_length",
                        "{" + room + R"(,"wallIdx":0,"lengthMm":4100,"source":"keypad","reading":null})")),
            9);
  const Value undo = ok("undo_survey_op", survey_args(id));
  ASSERT_TRUE(undo.is_object());
  const core::json::Array& undone = at(undo, "undone").as_array();
  // Must stop the test on failure, as the entries are indexed next.
  ASSERT_EQ(undone.size(), 3u);
  EXPECT_EQ(text(at(undone[0], "op")), "set_wall_length");
  EXPECT_EQ(text(at(undone[0], "source")), "keypad");
  EXPECT_EQ(text(at(undone[1], "op")), "set_wall_length");
  EXPECT_EQ(text(at(undone[2], "op")), "close_ring");
  // The three operations share one time stamp, and one undo returns them as a group. The stamped
  // room stays, which is why the count below is 6 again and not 0.
  for (const Value& entry : undone) EXPECT_EQ(at(entry, "at_ms"), at(undone[0], "at_ms"));
  EXPECT_EQ(op_count(at(undo, "view")), 6);
}

TEST_F(SurveyEditing, AStampedHouseIsOneUndoStep) {
  const std::string id = signed_in_survey();
  const Value stamped =
      ok("survey_stamp_house", fmt::format(R"({{"surveyId":"{}","archetypeId":"detached"}})", id));
  EXPECT_GT(op_count(stamped), 30);
  // Another template is refused too, because what counts is that rooms exist. The refusal records
  // nothing, so the undo that follows reaches the first stamp and empties the survey.
  EXPECT_EQ(err("survey_stamp_house", fmt::format(R"({{"surveyId":"{}","archetypeId":"flat"}})", id)),
            "This survey already has rooms — a template only starts an empty one");
  const Value undo = ok("undo_survey_op", survey_args(id));
  ASSERT_TRUE(undo.is_object());
  EXPECT_EQ(op_count(at(undo, "view")), 0);
}

TEST_F(SurveyEditing, MalformedRequestsGetTheReadersTextsAndChangeNothing) {
  const std::string id = signed_in_survey();
  const std::string room = fmt::format(R"("surveyId":"{}","roomId":"r1")", id);
  ok("survey_stamp_room", "{" + room + R"(,"name":"Room 1","widthMm":4000,"depthMm":3000})");
  struct Case {
    std::string command;
    std::string args;
    std::string expected;
  };
  // The first five rows fail while the arguments are read and name the argument at fault; the last
  // four read well and are turned down by the survey's own rules. A drag may be an array of
  // exactly four numbers, with different texts for too few and too many. Wall index 4 is one past
  // the end, as the four walls are 0 to 3.
  const std::vector<Case> cases{
      {"survey_move_fixture", "{" + room + R"(,"fixtureId":"f","drag":[1,2,3]})",
       "invalid args `drag` for command `survey_move_fixture`: invalid length 3, expected struct DragPoints "
       "with 4 "
       "elements"},
      {"survey_slide_wall", "{" + room + R"(,"wallIdx":0,"drag":[1,2,3,4,5]})",
       "invalid args `drag` for command `survey_slide_wall`: invalid length 5, expected fewer elements in "
       "array"},
      {"survey_set_wall_length", "{" + room + R"(,"wallIdx":0,"lengthMm":4100,"source":{"disto":{}}})",
       "invalid args `source` for command `survey_set_wall_length`: invalid type: map, expected unit"},
      {"survey_add_fixture_run", "{" + room + R"(,"run":[0,1200,600,"baseunit",false]})",
       "invalid args `run` for command `survey_add_fixture_run`: invalid length 5, expected struct "
       "RunRequest "
       "with 6 elements"},
      {"survey_laser_shot", R"({"request":{"metres":2}})",
       "invalid args `request` for command `survey_laser_shot`: missing field `editor`"},
      {"survey_join_to_start", "{" + room + "}", "This room is already closed"},
      {"survey_slide_wall", "{" + room + R"(,"wallIdx":4,"drag":[2,0,2,-0.3]})",
       "That wall can't move there"},
      {"survey_set_fixture_size", "{" + room + R"(,"fixtureId":"nope","axis":"width","sizeMm":5})",
       "That piece of furniture is not in this room any more"},
      {"survey_mirror_room", fmt::format(R"({{"surveyId":"{}","roomId":"r9"}})", id), "Room r9 not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(err(c.command, c.args), c.expected) << c.command << " " << c.args;
  // Still the six operations of the stamped room, so none of the nine rejected calls was recorded.
  EXPECT_EQ(op_count(ok("get_survey_display", survey_args(id))), 6);
}

}  // namespace
