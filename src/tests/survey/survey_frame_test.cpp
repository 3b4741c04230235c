// The two orders every command on a stored survey runs in, seen through the
// commands themselves: reads (previews, hit tests, placements) answer for a
// survey in any state; edits need a draft this build reads whole, except an
// edit that turns out to change nothing, which only answers the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/reader.hpp"
#include "planfold/journal.hpp"
#include "solvaro/survey/fixture_commands.hpp"
#include "solvaro/survey/hit_commands.hpp"
#include "solvaro/survey/placement_commands.hpp"
#include "solvaro/survey/stamp_commands.hpp"
#include "solvaro/survey/wall_commands.hpp"
#include "survey_fixture.hpp"

namespace solvaro::testing {
namespace {

using SurveyFrame = SurveyTest;

// Pairs a command's name with a deferred call to it. Nothing touches the store until `run` is
// invoked, so a test can build the list, note the stored row and then run the calls one by one;
// `command` tells which one broke.
struct Call {
  const char* command;
  std::function<std::string()> run;  // "ok" or the rejection
};

// Two 600 mm base units along a wall of room r1.
planfold::RunRequest base_units(std::uint64_t wall_idx, std::string id_prefix) {
  return {.wall_idx = wall_idx,
          .length_mm = 1200,
          .unit_width_mm = 600,
          .kind = "baseunit",
          .from_end = false,
          .id_prefix = std::move(id_prefix)};
}

// Builds the calls against room r1 of one stored survey, which must already hold `furnished_room`:
// the arguments rely on its 4000 mm wall 0 and its sofa f1, and on r2 and f2 being free ids. The
// lambdas capture `this`, so the object has to outlive the lists it returns; the tests keep it as
// a named local.
class Commands {
 public:
  Commands(survey::SurveyStore& store, std::string id) : store_(store), id_(std::move(id)) {}

  // Both tests expect "ok" from each of these, whether the survey is signed off or holds an entry
  // this build does not know.
  std::vector<Call> reads() const {
    // The drag starts on wall 0 and moves 0.3 across it while x stays at 2. A drag along the wall,
    // such as (1, 0) to (3, 0), would be no slide at all.
    const planfold::DragPoints down{2, 0, 2, -0.3};
    const planfold::RunRequest run = base_units(0, "preview");
    return {
        {"survey_next_wall_preview",
         [=, this] {
           return message_of(survey::survey_next_wall_preview(
               store_, {.survey_id = id_, .room_id = "r1", .turn_deg = 90, .length_mm = 2000}));
         }},
        {"survey_slide_wall_preview",
         [=, this] {
           return message_of(survey::survey_slide_wall_preview(
               store_, {.survey_id = id_, .room_id = "r1", .wall_idx = 0, .drag = down}));
         }},
        {"survey_fixture_run_preview",
         [=, this] {
           return message_of(
               survey::survey_fixture_run_preview(store_, {.survey_id = id_, .room_id = "r1", .run = run}));
         }},
        {"survey_hit_test",
         [=, this] {
           return message_of(survey::survey_hit_test(
               store_,
               {.survey_id = id_, .room_id = "r1", .x = 2, .y = 0, .within_m = 0.3, .width_mm = 900}));
         }},
        {"survey_hit_wall",
         [=, this] {
           return message_of(survey::survey_hit_wall(
               store_, {.survey_id = id_, .x = 2, .y = 0, .within_m = 0.3, .storey = 0}));
         }},
    };
  }

  // Edits whose operations change the survey.
  std::vector<Call> edits() const {
    // Wall 2 has no opening; wall 0, used by the preview, carries door d1 at 500..1400 mm.
    const planfold::RunRequest run = base_units(2, "k");
    return {
        {"survey_set_wall_length",
         [=, this] {
           // 4100 has to differ from the stored 4000. With an equal length the command has nothing
           // to append and answers the view, so the expected refusal would not come.
           return message_of(survey::survey_set_wall_length(store_, {.survey_id = id_,
                                                                     .room_id = "r1",
                                                                     .wall_idx = 0,
                                                                     .length_mm = 4100,
                                                                     .source = std::nullopt,
                                                                     .reading = std::nullopt}));
         }},
        {"survey_slide_wall",
         [=, this] {
           return message_of(survey::survey_slide_wall(
               store_, {.survey_id = id_, .room_id = "r1", .wall_idx = 0, .drag = {2, 0, 2, -0.3}}));
         }},
        {"survey_stamp_room",
         [=, this] {
           return message_of(survey::survey_stamp_room(
               store_,
               {.survey_id = id_, .room_id = "r2", .name = "Room 2", .width_mm = 4000, .depth_mm = 3000}));
         }},
        {"survey_add_fixture",
         [=, this] {
           return message_of(survey::survey_add_fixture(
               store_,
               {.survey_id = id_, .room_id = "r1", .fixture_id = "f2", .kind = "bath", .x = 3, .y = 2}));
         }},
        {"survey_add_fixture_run",
         [=, this] {
           return message_of(
               survey::survey_add_fixture_run(store_, {.survey_id = id_, .room_id = "r1", .run = run}));
         }},
        {"survey_move_fixture",
         [=, this] {
           return message_of(survey::survey_move_fixture(
               store_, {.survey_id = id_, .room_id = "r1", .fixture_id = "f1", .drag = {1, 1, 1.5, 1}}));
         }},
        {"survey_turn_fixture",
         [=, this] {
           return message_of(survey::survey_turn_fixture(
               store_, {.survey_id = id_, .room_id = "r1", .fixture_id = "f1", .across = true}));
         }},
        {"survey_set_fixture_size",
         [=, this] {
           return message_of(survey::survey_set_fixture_size(store_, {.survey_id = id_,
                                                                      .room_id = "r1",
                                                                      .fixture_id = "f1",
                                                                      .axis = planfold::FixtureAxis::depth,
                                                                      .size_mm = 800}));
         }},
        {"survey_mirror_room",
         [=, this] {
           return message_of(survey::survey_mirror_room(store_, {.survey_id = id_, .room_id = "r1"}));
         }},
    };
  }

 private:
  // Held by reference, so the fixture's `store_` must outlive this object. The id is a copy.
  survey::SurveyStore& store_;
  std::string id_;
};

// Signs off a furnished survey, runs the reads and the edits against it and compares the stored
// row before and after. The room is appended while the survey is still a draft, since an append
// after the sign-off would be refused.
TEST_F(SurveyFrame, ASignedOffSurveyIsStillReadButNeverEdited) {
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = furnished_room()}));
  ASSERT_TRUE(survey::set_survey_status(store_, {.survey_id = id, .status = "complete"}));
  // Taken after the status change, so that whatever the sign-off wrote is part of the baseline and
  // is not blamed on an edit.
  const SurveyRow before = row(id);
  const Commands commands(store_, id);

  for (const Call& read : commands.reads()) EXPECT_EQ(read.run(), "ok") << read.command;
  for (const Call& edit : commands.edits())
    EXPECT_EQ(edit.run(), "Survey is signed off — reopen it to edit") << edit.command;
  // Stamping a house is not in `edits()`, so its refusal is checked here by itself.
  EXPECT_EQ(message_of(survey::survey_stamp_house(
                store_, {.survey_id = id, .archetype_id = "detached", .hall_side = std::nullopt})),
            "Survey is signed off — reopen it to edit");

  // The test clock moves 1 ms per reading, so a write that left the journal text alone would still
  // show up in `updated_at`.
  const SurveyRow after = row(id);
  EXPECT_EQ(after.journal, before.journal);
  EXPECT_EQ(after.summary.updated_at, before.summary.updated_at);
}

// Adds one entry with an unknown op to a draft that is otherwise readable. Reads must answer,
// edits with something to append must be refused, and edits with nothing to append must answer the
// view, with the row unchanged after the whole sequence.
TEST_F(SurveyFrame, AJournalWithANewerEntryIsReadButOnlyEmptyEditsAnswer) {
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = furnished_room()}));
  planfold::Journal journal = *planfold::read_journal(row(id).journal);
  // The unknown entry goes last, so the entries before it still replay to the full room r1 with
  // its door and sofa, which the calls below depend on.
  journal.entries.push_back(*core::json::parse(R"({"at_ms":1,"op":"teleport_room","room_id":"r1"})"));
  const std::string newer = planfold::write_journal(journal);
  set_journal(id, newer);
  const SurveyRow before = row(id);
  const Commands commands(store_, id);

  for (const Call& read : commands.reads()) EXPECT_EQ(read.run(), "ok") << read.command;
  for (const Call& edit : commands.edits()) {
    EXPECT_EQ(edit.run(), "This survey was made with a newer app version — update the app to edit it")
        << edit.command;
  }
  // Wall 0 already is 4000 mm, and a drag along a wall moves it nowhere: nothing to append, so
  // nothing is checked or written and the view answers.
  for (auto idle : {survey::survey_set_wall_length(store_, {.survey_id = id,
                                                           .room_id = "r1",
                                                           .wall_idx = 0,
                                                           .length_mm = 4000,
                                                           .source = std::nullopt,
                                                           .reading = std::nullopt}),
                    survey::survey_slide_wall(
                        store_, {.survey_id = id, .room_id = "r1", .wall_idx = 0, .drag = {1, 0, 3, 0}})}) {
    ASSERT_TRUE(idle) << idle.error().message;
    // Answering does not make the survey editable: the view still reports it as locked and counts
    // `teleport_room` as the one skipped entry.
    EXPECT_FALSE(idle->editable);
    EXPECT_EQ(idle->skipped_unknown, 1u);
  }

  const SurveyRow after = row(id);
  EXPECT_EQ(after.journal, newer);
  EXPECT_EQ(after.summary.updated_at, before.summary.updated_at);
}

}  // namespace
}  // namespace solvaro::testing
