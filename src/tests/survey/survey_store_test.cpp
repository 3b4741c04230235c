/*
 * Checks the rules by which commands enter a survey's journal: which operations count as changing
 * nothing, when openings overlap, how a stamp is chosen, and how a batch is appended. append_ops
 * changes the journal in place and returns the next replay result, so a caller must carry both
 * forward together. On refusal the journal must equal what it was before, and the old replay
 * remains the right one. The tests compare whole journals and models, so a partly applied batch
 * would show.
 */
#include "solvaro/survey/survey_store.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../../planfold/tests/random_ops.hpp"
#include "planfold/apply.hpp"
#include "planfold/journal.hpp"
#include "survey_fixture.hpp"

namespace solvaro::survey {
namespace {

namespace op = planfold::op;
using testing::message_of;
using testing::rectangle;

// Each operation is expected to apply, so a change in the fixture that the model refuses is
// reported here as well as in the tests that build on it.
planfold::SurveyModel furnished_model() {
  planfold::SurveyModel model;
  for (const auto& each : testing::furnished_room()) EXPECT_TRUE(planfold::apply_op(model, each));
  return model;
}

// The fixture box of f1 as it stands, changed by `change`.
op::SetFixtureBox box(void (*change)(op::SetFixtureBox&) = [](op::SetFixtureBox&) {}) {
  // These values must match the f1 box in the furnished room. If the fixture moves, the "same box"
  // case fails first, and the cases that change one member no longer isolate that member.
  op::SetFixtureBox same{.room_id = "r1",
                         .fixture_id = "f1",
                         .x_mm = 1000,
                         .y_mm = 1000,
                         .width_mm = 2000,
                         .depth_mm = 900,
                         .rotation_deg = 90};
  change(same);
  return same;
}

// An operation counts as changing nothing only if its target exists and already has the value. A
// missing room or a wall past the end must answer false, otherwise the command would be dropped
// quietly instead of reaching the model.
TEST(SurveyStore, OnlyAnUnchangedWallOrFixtureBoxChangesNothing) {
  const planfold::SurveyModel model = furnished_model();
  struct Case {
    const char* what;
    planfold::Op op;
    bool nothing;
  };
  // The measuring source is not compared, so the same length taken with another source still
  // changes nothing. A box's rotation has a small tolerance: 5e-10 degrees off is the same, 2e-9
  // is a change. A wall turn that is 1e-9 off already counts as a change. Renaming to the same
  // name is not treated as nothing, although the name stays as it was.
  for (const auto& [what, each, nothing] : std::vector<Case>{
           {"same length", op::SetWallLength{.room_id = "r1", .wall_idx = 0, .length_mm = 4000}, true},
           {"same length, other source",
            op::SetWallLength{
                .room_id = "r1", .wall_idx = 0, .length_mm = 4000, .source = planfold::MeasureSource::disto},
            true},
           {"other length", op::SetWallLength{.room_id = "r1", .wall_idx = 0, .length_mm = 4001}, false},
           {"wall past the end", op::SetWallLength{.room_id = "r1", .wall_idx = 4, .length_mm = 4000}, false},
           {"missing room", op::SetWallLength{.room_id = "r9", .wall_idx = 0, .length_mm = 4000}, false},
           {"same turn", op::SetWallTurn{.room_id = "r1", .wall_idx = 1, .turn_deg = 90.0}, true},
           {"turn off by a hair", op::SetWallTurn{.room_id = "r1", .wall_idx = 1, .turn_deg = 90.000000001},
            false},
           {"same box", box(), true},
           {"box turned 5e-10°", box([](op::SetFixtureBox& o) { o.rotation_deg += 5e-10; }), true},
           {"box turned 2e-9°", box([](op::SetFixtureBox& o) { o.rotation_deg += 2e-9; }), false},
           {"box moved 1 mm", box([](op::SetFixtureBox& o) { o.x_mm += 1; }), false},
           {"box of another fixture", box([](op::SetFixtureBox& o) { o.fixture_id = "f2"; }), false},
           {"rename to the same name", op::SetName{.room_id = "r1", .name = "Room r1"}, false},
       }) {
    EXPECT_EQ(op_changes_nothing(model, each), nothing) << what;
  }
}

TEST(SurveyStore, OpeningsMayNotOverlapAnotherOnTheirWall) {
  // The furnished room already has a door on wall 0 from 500 to 1400 mm, at opening index 0. The
  // window added next gets index 1, and the cases below refer to both by those indexes.
  planfold::SurveyModel model = furnished_model();
  // A second opening on wall 0 at 2000..2800 mm.
  ASSERT_TRUE(planfold::apply_op(model, op::AddOpening{.room_id = "r1",
                                                       .wall_idx = 0,
                                                       .offset_mm = 2000,
                                                       .width_mm = 800,
                                                       .sill_mm = 900,
                                                       .head_mm = 2000,
                                                       .opening_id = "w1"}));
  // The message counts walls from one, so wall_idx 0 reads as "wall 1". Three cases share this
  // text because each is laid out to overlap by the same 150 mm.
  const std::string by_150 = "That overlaps the opening already on wall 1 by 150 mm — move one of them.";
  struct Case {
    const char* what;
    planfold::Op op;
    std::string answer;
  };
  // Spans are offset to offset plus width, and touching ends do not overlap. A new opening at 1250
  // runs into the door's end at 1400 by 150, while one at 1400..2000 touches both the door and the
  // window and passes. The door widened to 1650 reaches 500 + 1650 = 2150, which is 150 past the
  // window's start. With no offset the window is centred at (4000 - 800) / 2 = 1600. An opening
  // being changed is not compared with its own old span, and a missing room or opening passes this
  // check.
  for (const auto& [what, each, answer] : std::vector<Case>{
           {"new over the door by 150",
            op::AddOpening{.room_id = "r1", .wall_idx = 0, .offset_mm = 1250, .width_mm = 600}, by_150},
           {"new touching the door",
            op::AddOpening{.room_id = "r1", .wall_idx = 0, .offset_mm = 1400, .width_mm = 600}, "ok"},
           {"new on another wall",
            op::AddOpening{.room_id = "r1", .wall_idx = 1, .offset_mm = 500, .width_mm = 900}, "ok"},
           {"new in a missing room", op::AddOpening{.room_id = "r9", .wall_idx = 0, .width_mm = 900}, "ok"},
           {"door widened over its own span only",
            op::SetOpeningWidth{.room_id = "r1", .opening_idx = 0, .width_mm = 1400}, "ok"},
           {"door widened into the window",
            op::SetOpeningWidth{.room_id = "r1", .opening_idx = 0, .width_mm = 1650}, by_150},
           {"window moved onto the door",
            op::SetOpeningOffset{.room_id = "r1", .opening_idx = 1, .offset_mm = 1250}, by_150},
           {"window centred: 1600..2400, clear of the door",
            op::SetOpeningOffset{.room_id = "r1", .opening_idx = 1, .offset_mm = std::nullopt}, "ok"},
           {"opening index past the list",
            op::SetOpeningWidth{.room_id = "r1", .opening_idx = 7, .width_mm = 4000}, "ok"},
       }) {
    EXPECT_EQ(message_of(check_opening_overlap(model, each)), answer) << what;
  }
}

TEST(SurveyStore, ACommandsStampIsLaterThanEveryEntryBeforeIt) {
  // Takes a raw JSON value rather than an integer, so that the cases can also store a stamp of the
  // wrong type.
  const auto journal_ending = [](core::json::Value at_ms) {
    planfold::Journal journal;
    journal.entries.push_back(core::json::Object{{"at_ms", std::move(at_ms)}, {"op", "set_name"}});
    return journal;
  };
  // Adding one to this stamp would overflow, so the last case expects the clock's own time
  // instead.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    planfold::Journal journal;
    std::int64_t now;
    std::int64_t at_ms;
  };
  // The stamp is the later of the clock and the last entry's stamp plus one. With the last entry
  // at 5000 and the clock at 1000 that gives 5001; with -7 and -20 it gives -6. A stamp that is
  // not a whole number is ignored, which leaves the clock's time.
  for (const auto& [what, journal, now, at_ms] : std::vector<Case>{
           {"empty journal", planfold::Journal{}, 1000, 1000},
           {"last entry earlier", journal_ending(400), 1000, 1000},
           {"last entry in the same millisecond", journal_ending(1000), 1000, 1001},
           {"last entry ahead of this clock", journal_ending(5000), 1000, 5001},
           {"negative stamp", journal_ending(-7), -20, -6},
           {"stamp with a fraction counts as none", journal_ending(5000.5), 1000, 1000},
           {"stamp as text counts as none", journal_ending("5000"), 1000, 1000},
           {"largest stamp cannot be passed", journal_ending(kMax), 1000, 1000},
       }) {
    EXPECT_EQ(next_at_ms(journal, now), at_ms) << what;
  }
}

// Appending one command at a time applies each stored entry to the replay in
// hand; that must be exactly what a full replay of the saved text gives, and
// the saved journal must replay with nothing skipped or refused.
TEST(SurveyStore, AppendingStepByStepGivesTheFullReplayOfTheStoredText) {
  // Fixed seeds make a failure repeatable, and the seed in each message tells which sequence to
  // run again.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    planfold::Journal journal;
    planfold::ReplayResult replay;
    std::int64_t at_ms = 0;
    std::size_t refused = 0;
    for (const planfold::Op& each : planfold::testing::random_sequence(seed, 400)) {
      // Copied before each append, because append_ops works on the journal itself and a refusal
      // has to be compared with the earlier state.
      const planfold::Journal before = journal;
      // The stamp goes up even when the operation is refused, so stored stamps may have gaps but
      // still rise. Each operation is its own batch of one.
      auto next = append_ops(journal, replay, ++at_ms, std::span(&each, 1));
      if (next) {
        // Only a success replaces the replay in hand. After a refusal the old one still belongs to
        // the unchanged journal, and the next append starts from it.
        replay = std::move(*next);
      } else {
        ++refused;
        EXPECT_EQ(journal, before) << "seed " << seed;
      }
    }
    // Goes through text and back rather than replaying the journal in memory, so a value that
    // loses something when written or read shows up as a different model.
    const planfold::ReplayResult full =
        planfold::replay_journal(*planfold::read_journal(planfold::write_journal(journal)));
    EXPECT_EQ(replay.model, full.model) << "seed " << seed;
    EXPECT_EQ(full.skipped_unknown, 0u) << "seed " << seed;
    EXPECT_EQ(full.refused, 0u) << "seed " << seed;
    EXPECT_EQ(replay.refused, 0u) << "seed " << seed;
    EXPECT_GT(refused, 0u);  // the sequence did try the refusal path
    // Guards against a run that passes because hardly anything was stored.
    EXPECT_GT(journal.entries.size(), 100u);
  }
}

TEST(SurveyStore, ABatchIsAppendedWholeOrNotAtAll) {
  planfold::Journal journal;
  const auto room = rectangle("r1", 4000, 3000);
  // The first batch starts from an empty journal and a default replay. Its stamp of 7 differs from
  // the 8 used below, which is what later lets the undo take back one batch and leave the room.
  auto replay = append_ops(journal, planfold::ReplayResult{}, 7, room);
  ASSERT_TRUE(replay) << replay.error().message;
  const planfold::Journal before = journal;

  // The first two operations are acceptable and only the third is refused, so the journal stays
  // equal only if the two already handled are withdrawn as well.
  const std::vector<planfold::Op> refused_third{op::SetName{.room_id = "r1", .name = "Hall"},
                                                op::SetCeilingHeight{.room_id = "r1", .height_mm = 2400},
                                                op::SetCeilingHeight{.room_id = "r1", .height_mm = 99'999}};
  EXPECT_EQ(message_of(append_ops(journal, *replay, 8, refused_third)),
            "Operation refused by the survey model");
  EXPECT_EQ(journal, before);

  // An operation this build would write but could not read back (text that
  // is not UTF-8 cannot be stored) is withdrawn like a refused one.
  const std::vector<planfold::Op> unreadable{op::SetName{.room_id = "r1", .name = "Hall"},
                                             op::SetName{.room_id = "r1", .name = "\xFF"}};
  EXPECT_EQ(message_of(append_ops(journal, *replay, 8, unreadable)), "Operation refused by the survey model");
  EXPECT_EQ(journal, before);

  // Changes of nothing are dropped; the rest share the stamp.
  const std::vector<planfold::Op> mixed{op::SetWallLength{.room_id = "r1", .wall_idx = 0, .length_mm = 4000},
                                        op::SetName{.room_id = "r1", .name = "Hall"},
                                        op::SetCeilingHeight{.room_id = "r1", .height_mm = 2400}};
  // Wall 0 is already 4000 mm long, so the first operation is dropped without failing the batch
  // and two of the three are stored.
  auto after = append_ops(journal, *replay, 8, mixed);
  ASSERT_TRUE(after) << after.error().message;
  ASSERT_EQ(journal.entries.size(), before.entries.size() + 2);
  // Undo takes back the whole last batch, here the two entries stamped 8. The comparison after it
  // shows that the room's entries, stamped 7, were left alone.
  EXPECT_EQ(planfold::undo_batch(journal).size(), 2u);
  EXPECT_EQ(journal, before);

  // A journal holding an entry this build cannot read takes nothing more.
  journal.entries.push_back(core::json::Object{{"at_ms", 9}, {"op", "teleport_room"}});
  const planfold::Journal newer = journal;
  // The replay is built anew from the journal with the unknown entry, so that it matches what is
  // appended to. The same batch was accepted a moment ago, so only that entry can cause the
  // refusal, and its message differs from the one for a refused operation.
  EXPECT_EQ(message_of(append_ops(journal, planfold::replay_journal(journal), 10, mixed)),
            "This survey was made with a newer app version — update the app to edit it");
  EXPECT_EQ(journal, newer);
}

}  // namespace
}  // namespace solvaro::survey
