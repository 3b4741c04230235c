// Editing a survey's journal through the commands: appends, undo and redo,
// refusals, and journals this build cannot read.
#include "solvaro/survey/survey_commands.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "planfold/apply.hpp"
#include "planfold/heat.hpp"
#include "planfold/journal.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "survey_fixture.hpp"

namespace solvaro::testing {
namespace {

namespace op = planfold::op;

using SurveyCommands = SurveyTest;

// Collects the `at_ms` of each entry in journal order. It works on the raw JSON members, so an
// entry lacking that key adds nothing and the result can be shorter than the journal. The text
// must be a journal that `read_journal` accepts.
std::vector<std::int64_t> stamps(const std::string& journal_text) {
  std::vector<std::int64_t> out;
  const planfold::Journal journal = *planfold::read_journal(journal_text);
  for (const auto& entry : journal.entries) {
    for (const auto& member : entry.as_object())
      if (member.key == "at_ms") out.push_back(static_cast<std::int64_t>(member.value.as_u64()));
  }
  return out;
}

// Sends the rectangle through the store one op at a time and, in step, applies the same ops to an
// in-memory model. The two must agree at the end, which shows that saving and reloading between
// commands loses nothing.
TEST_F(SurveyCommands, AWalkedRoomClosesWithTheEnginesAreaAndHeat) {
  const std::string id = create();
  planfold::SurveyModel expected;
  core::Result<survey::SurveyView> view;
  for (const planfold::Op& each : rectangle("r1", 4000, 3000)) {
    ASSERT_TRUE(planfold::apply_op(expected, each));
    view = survey::append_survey_op(store_, {.survey_id = id, .op = each});
    ASSERT_TRUE(view) << view.error().message;
  }
  ASSERT_EQ(view->display.size(), 1u);
  const auto& room = view->display[0];
  EXPECT_TRUE(room.closed);
  ASSERT_TRUE(room.area_m2);
  EXPECT_NEAR(*room.area_m2, 12.0, 1e-9);
  EXPECT_EQ(view->model, expected);
  EXPECT_EQ(view->heat.total_w, planfold::heat_loss_report(expected).total_w);
  // One StartRoom, four AddWall and one CloseRing make 6.
  EXPECT_EQ(view->meta.op_count, 6);
  EXPECT_EQ(view->meta.room_count, 1);
  EXPECT_TRUE(view->editable);
  EXPECT_EQ(view->skipped_unknown, 0u);
  EXPECT_EQ(view->refused, 0u);
  ASSERT_EQ(view->room_extras.size(), 1u);
  EXPECT_FALSE(view->room_extras[0].can_snap_close);  // closed already

  const SurveyRow stored = row(id);
  EXPECT_EQ(stored.summary.updated_at, view->meta.updated_at);
  EXPECT_EQ(stored.summary.op_count, 6);
  EXPECT_EQ(survey::get_survey_display(store_, {.survey_id = id})->model, expected);
}

// Prices two walls with round numbers so that the total can be checked by hand. The rest of the
// room gets neither a U-value nor a far side, which keeps it out of the sum.
TEST_F(SurveyCommands, TheFourByThreeRoomLosesTheHandWorkedHeat) {
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = rectangle("r1", 4000, 3000)}));
  const auto wall_u = [](planfold::Index wall) {
    return op::SetUValue{.room_id = "r1",
                         .target = planfold::FabricTarget{.element = planfold::FabricTarget::Wall{wall}},
                         .u_value = planfold::UValue{.w_m2k = 2.0}};
  };
  auto view = survey::append_survey_ops(store_, {.survey_id = id, .ops = {op::SetCeilingHeight{.room_id = "r1", .height_mm = 2500},
       op::SetWallAdjacency{.room_id = "r1", .wall_idx = 0, .adjacency = "external"},
       op::SetWallAdjacency{.room_id = "r1", .wall_idx = 1, .adjacency = "external"}, wall_u(0), wall_u(1)}});
  ASSERT_TRUE(view) << view.error().message;
  // No room type and no age band: 18 °C inside; no stated outside figure: -3 °C; ΔT = 21 K.
  //   wall 0: 4 m × 2.5 m = 10 m²  at U 2.0: 10  × 2.0 × 21 = 420 W
  //   wall 1: 3 m × 2.5 m = 7.5 m² at U 2.0: 7.5 × 2.0 × 21 = 315 W
  //   walls 2 and 3, ceiling and floor: no far side known, not priced
  //   air: an outside wall gives 0.5 changes an hour of 4 × 3 × 2.5 = 30 m³:
  //        0.33 × 0.5 × 30 × 21 = 103.95 W
  //   total: 420 + 315 + 103.95 = 838.95 W, over 12 m² of floor = 69.9125 W/m²
  ASSERT_EQ(view->heat.rooms.size(), 1u);
  const planfold::RoomHeat& room = view->heat.rooms[0];
  EXPECT_NEAR(room.fabric_w, 735.0, 1e-9);
  EXPECT_NEAR(*room.ventilation_w, 103.95, 1e-9);
  EXPECT_NEAR(view->heat.total_w, 838.95, 1e-9);
  EXPECT_NEAR(*room.w_per_m2, 69.9125, 1e-9);
  // The report does not count as complete while surfaces such as walls 2 and 3 go unpriced, even
  // though it gives a total.
  EXPECT_FALSE(view->heat.complete);
}

// Walks the history back to empty and forward again, over one batch of six ops and one single op.
// Undo hands back the entries it removed, and the caller must keep them, because redo takes them
// as its argument.
TEST_F(SurveyCommands, UndoTakesBackTheLastCommandAndRedoPutsItBack) {
  const std::string id = create();
  auto undone_empty = survey::undo_survey_op(store_, {.survey_id = id});
  ASSERT_TRUE(undone_empty) << undone_empty.error().message;
  EXPECT_TRUE(undone_empty->undone.empty());
  // The two times start out equal and the clock moves with each reading, so a write here would
  // pull them apart.
  EXPECT_EQ(row(id).summary.updated_at, row(id).summary.created_at);  // nothing written

  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = rectangle("r1", 4000, 3000)}));
  ASSERT_TRUE(survey::append_survey_op(
      store_, {.survey_id = id, .op = op::SetName{.room_id = "r1", .name = "Hall"}}));
  const SurveyRow full = row(id);

  auto first = survey::undo_survey_op(store_, {.survey_id = id});
  ASSERT_TRUE(first) << first.error().message;
  ASSERT_EQ(first->undone.size(), 1u);
  EXPECT_EQ(first->view.meta.op_count, 6);
  EXPECT_EQ(first->view.model.rooms[0].name, "Room r1");

  auto second = survey::undo_survey_op(store_, {.survey_id = id});
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(second->undone.size(), 6u);  // the whole batch
  EXPECT_EQ(second->view.meta.room_count, 0);
  EXPECT_EQ(row(id).journal, kEmptyJournal);

  // Redo runs in the reverse order of the undos: the rectangle must be back before the rename,
  // which needs room r1 to exist.
  ASSERT_TRUE(survey::redo_survey_ops(store_, {.survey_id = id, .entries = second->undone}));
  auto redone = survey::redo_survey_ops(store_, {.survey_id = id, .entries = first->undone});
  ASSERT_TRUE(redone) << redone.error().message;
  EXPECT_TRUE(redone->editable);
  // The text matches byte for byte although the clock has moved on, so redo keeps each entry's
  // first `at_ms` and does not stamp it anew.
  EXPECT_EQ(row(id).journal, full.journal);
  EXPECT_EQ(row(id).summary.op_count, 7);
  EXPECT_EQ(row(id).summary.room_count, 1);

  // The same batch again would start r1 twice; an entry of no known kind never goes in.
  const std::string cannot = "That step can't be redone now — the survey has changed since";
  EXPECT_EQ(message_of(survey::redo_survey_ops(store_, {.survey_id = id, .entries = second->undone})),
            cannot);
  EXPECT_EQ(message_of(survey::redo_survey_ops(
                store_, {.survey_id = id, .entries = {core::json::Value("start_room")}})),
            cannot);
  EXPECT_EQ(row(id).journal, full.journal);
}

// Stamps mark where one command ends and the next begins: undo takes back the entries of the last
// stamp together. Two commands in one millisecond would merge into one undo step if the later one
// were not moved on.
TEST_F(SurveyCommands, SeparateCommandsNeverShareAStampAndABatchSharesOne) {
  step_ns_ = 0;  // every command in the same millisecond
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_op(
      store_, {.survey_id = id, .op = op::StartRoom{.room_id = "r1", .name = "Hall"}}));
  ASSERT_TRUE(survey::append_survey_op(
      store_, {.survey_id = id, .op = op::AddWall{.room_id = "r1", .length_mm = 4000}}));
  ASSERT_TRUE(survey::append_survey_ops(
      store_, {.survey_id = id,
               .ops = {op::AddWall{.room_id = "r1", .length_mm = 3000, .turn_deg = 90},
                       op::AddWall{.room_id = "r1", .length_mm = 4000, .turn_deg = 90}}}));
  // Reads the field and not the clock hook, so it moves nothing; with a step of 0 this is the time
  // each command saw. The first command gets t, the second t + 1 because t is taken, and the batch
  // t + 2 for both its entries.
  const std::int64_t t = now_.unix_millis();
  EXPECT_EQ(stamps(row(id).journal), (std::vector<std::int64_t>{t, t + 1, t + 2, t + 2}));

  auto undone = survey::undo_survey_op(store_, {.survey_id = id});
  ASSERT_TRUE(undone);
  // Both t + 2 entries come off, leaving StartRoom and the first wall: 4 - 2 = 2.
  EXPECT_EQ(undone->undone.size(), 2u);
  EXPECT_EQ(undone->view.meta.op_count, 2);
}

// Separates two questions: whether an op enters the journal and whether the row is saved. An op
// without effect is saved but not recorded, an empty append does neither, and an empty redo saves
// the row again.
TEST_F(SurveyCommands, AnOperationThatChangesNothingIsNotRecordedButTheRowIsSaved) {
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = rectangle("r1", 4000, 3000)}));
  const SurveyRow before = row(id);
  // `rectangle` already drew wall 1 with a turn of 90, so the op is valid but leaves the model as
  // it was.
  auto view = survey::append_survey_op(
      store_, {.survey_id = id, .op = op::SetWallTurn{.room_id = "r1", .wall_idx = 1, .turn_deg = 90}});
  ASSERT_TRUE(view) << view.error().message;
  const SurveyRow after = row(id);
  EXPECT_EQ(after.journal, before.journal);
  EXPECT_EQ(after.summary.op_count, 6);
  EXPECT_GT(after.summary.updated_at, before.summary.updated_at);
  EXPECT_EQ(view->meta.updated_at, after.summary.updated_at);

  // An empty list writes nothing at all.
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = {}}));
  EXPECT_EQ(row(id).summary.updated_at, after.summary.updated_at);

  // An empty redo is still a successful redo: the row is written again.
  auto redone = survey::redo_survey_ops(store_, {.survey_id = id, .entries = {}});
  ASSERT_TRUE(redone) << redone.error().message;
  const SurveyRow after_redo = row(id);
  EXPECT_EQ(after_redo.journal, before.journal);
  EXPECT_EQ(after_redo.summary.op_count, 6);
  EXPECT_GT(after_redo.summary.updated_at, after.summary.updated_at);
  EXPECT_EQ(redone->meta.updated_at, after_redo.summary.updated_at);
}

// Each refusal answers its text and leaves the stored row byte for byte.
TEST_F(SurveyCommands, RefusalsLeaveTheStoredRowUntouched) {
  const std::string id = create();
  ASSERT_TRUE(survey::append_survey_ops(store_, {.survey_id = id, .ops = furnished_room()}));
  struct Case {
    const char* what;
    std::function<std::string()> act;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a batch whose second operation is refused",
       [&] {
         // The first op alone would be accepted. Its rename must not survive the refusal of the
         // second, so a batch goes in whole or not at all.
         return message_of(
             survey::append_survey_ops(store_, {.survey_id = id,
                                                .ops = {op::SetName{.room_id = "r1", .name = "Hall"},
                                                        op::SetName{.room_id = "gone", .name = "x"}}}));
       },
       "Operation refused by the survey model"},
      {"an opening over the door by 150 mm",
       [&] {
         // Door d1 covers 500..1400 mm and the new opening 1250..1850, so they share 1400 - 1250 =
         // 150 mm. The message counts walls from one: `wall_idx` 0 is "wall 1".
         return message_of(survey::append_survey_op(
             store_,
             {.survey_id = id,
              .op = op::AddOpening{
                  .room_id = "r1", .wall_idx = 0, .offset_mm = 1250, .width_mm = 600, .head_mm = 2000}}));
       },
       "That overlaps the opening already on wall 1 by 150 mm — move one of them."},
      {"an unknown survey",
       [&] {
         return message_of(survey::append_survey_op(
             store_, {.survey_id = "nope", .op = op::SetName{.room_id = "r1", .name = "x"}}));
       },
       "Survey nope not found"},
  };
  for (const auto& [what, act, message] : cases) {
    const SurveyRow before = row(id);
    EXPECT_EQ(act(), message) << what;
    const SurveyRow after = row(id);
    EXPECT_EQ(after.journal, before.journal) << what;
    EXPECT_EQ(after.summary.updated_at, before.summary.updated_at) << what;
    EXPECT_EQ(after.summary.op_count, before.summary.op_count) << what;
  }
}

// Goes from a lone unknown entry, through an unknown entry below a known one, to text that is no
// usable journal. The first is shown but not edited; the last cannot be shown either.
TEST_F(SurveyCommands, AJournalThisBuildCannotReadIsShownButNotEdited) {
  const std::string id = create();
  const std::string newer =
      "{\n  \"schema\": \"survey/1\",\n  \"entries\": [\n    {\n      \"at_ms\": 1,\n"
      "      \"op\": \"teleport_room\"\n    }\n  ]\n}";
  set_journal(id, newer);
  auto shown = survey::get_survey_display(store_, {.survey_id = id});
  ASSERT_TRUE(shown) << shown.error().message;
  EXPECT_EQ(shown->skipped_unknown, 1u);
  EXPECT_FALSE(shown->editable);
  const std::string message = "This survey was made with a newer app version — update the app to edit it";
  EXPECT_EQ(message_of(survey::append_survey_op(
                store_, {.survey_id = id, .op = op::StartRoom{.room_id = "r", .name = "x"}})),
            message);
  EXPECT_EQ(message_of(survey::undo_survey_op(store_, {.survey_id = id})), message);
  // An empty redo is refused here, while the empty append below answers: redo checks that the
  // journal can be read even with nothing to put back.
  EXPECT_EQ(message_of(survey::redo_survey_ops(store_, {.survey_id = id, .entries = {}})), message);
  ASSERT_TRUE(
      survey::append_survey_ops(store_, {.survey_id = id, .ops = {}}));  // an empty list only shows the view
  EXPECT_EQ(row(id).journal, newer);
  // `set_journal` changes the journal column alone, so equal times still mean that no command has
  // written the row.
  EXPECT_EQ(row(id).summary.updated_at, row(id).summary.created_at);

  // Undo reads what it keeps as well as what it takes off.
  const std::string newer_then_known =
      "{\n  \"schema\": \"survey/1\",\n  \"entries\": [\n    {\n      \"at_ms\": 1,\n"
      "      \"op\": \"teleport_room\"\n    },\n    {\n      \"at_ms\": 2,\n      \"name\": \"Hall\",\n"
      "      \"op\": \"start_room\",\n      \"room_id\": \"r1\"\n    }\n  ]\n}";
  // The entry to be taken off, `start_room`, is known, yet the undo is refused because the one
  // that would stay, `teleport_room`, is not.
  set_journal(id, newer_then_known);
  EXPECT_EQ(message_of(survey::undo_survey_op(store_, {.survey_id = id})), message);
  EXPECT_EQ(row(id).journal, newer_then_known);
  EXPECT_EQ(row(id).summary.updated_at, row(id).summary.created_at);

  // The parser's position is part of the text: in `not json` the n looks like the start of `null`,
  // so parsing stops at the o in column 2. In the last case the JSON parses and the schema name
  // alone causes the refusal.
  const std::pair<std::string, std::string> damaged_journals[] = {
      {"not json", "not a survey journal: expected ident at line 1 column 2"},
      {"", "not a survey journal: EOF while parsing a value at line 1 column 0"},
      {"{\"schema\":\"survey/2\",\"entries\":[]}",
       "unsupported schema 'survey/2' (this build reads survey/1)"},
  };
  for (const auto& [damaged, message] : damaged_journals) {
    set_journal(id, damaged);
    // Here even the plain read fails, unlike with an unknown entry, and with the same text as the
    // edit: without a readable journal there is no model to show.
    EXPECT_EQ(message_of(survey::get_survey_display(store_, {.survey_id = id})), message) << damaged;
    EXPECT_EQ(message_of(survey::append_survey_op(store_, {.survey_id = id, .op = op::StartRoom{.room_id = "r", .name = "x"}})),
              message)
        << damaged;
    EXPECT_EQ(row(id).journal, damaged);
  }
}

}  // namespace
}  // namespace solvaro::testing
