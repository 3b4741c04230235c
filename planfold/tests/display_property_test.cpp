// Random surveys, open and closed rings of every shape with absurd element
// values mixed in: the display model always builds with consistent chains
// and spans, and the fixture aids give operations the model accepts. Run
// under the sanitizers, it also shows that nothing overflows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "planfold/apply.hpp"
#include "planfold/display.hpp"
#include "planfold/fixture_aids.hpp"
#include "planfold/fixtures.hpp"
#include "random_ops.hpp"

namespace planfold {
namespace {

void expect_consistent(const Room& room, const RoomDisplay& d) {
  const std::size_t n = d.outline.size();
  const std::size_t edges = room.closed ? n : (n == 0 ? 0 : n - 1);
  EXPECT_EQ(d.wall_labels.size(), std::min(edges, room.walls.size()));
  EXPECT_EQ(d.misclose.has_value(), room.walls.size() >= 3);
  EXPECT_EQ(d.gap_line.has_value(), !room.closed && n >= 3);
  for (const OpeningTick& tick : d.opening_ticks) {
    const WallSpan& s = tick.span;
    EXPECT_EQ(s.before_mm + s.width_mm + s.after_mm, room.walls[tick.wall_idx].length_mm);
  }
  for (const EmitterBlock& block : d.emitter_blocks) {
    const WallSpan& s = block.span;
    EXPECT_EQ(s.before_mm + s.width_mm + s.after_mm, room.walls[block.wall_idx].length_mm);
  }
  for (const WallDim& dim : d.wall_dims) {
    EXPECT_EQ(dim.stops.size(), dim.spans.size() + 1);
    EXPECT_EQ(dim.stops.size() % 2, 0u);
  }
  EXPECT_TRUE(std::ranges::is_sorted(d.fixtures, {}, &FixtureDisplay::elevation_mm));
  for (const FixtureDisplay& f : d.fixtures) {
    EXPECT_TRUE(f.label_deg > -90.0 && f.label_deg <= 90.0) << f.label_deg;
  }
}

// Every operation an aid builds from a random room: refused only where the
// model's reach is exceeded, which a drag may do.
void expect_aids_accepted(const SurveyModel& model, const Room& room) {
  for (Index k = 0; k < room.walls.size(); ++k) {
    const RunRequest run{
        k, std::min<std::int64_t>(room.walls[k].length_mm, 3000), 600, "baseunit", k % 2 == 1, "run"};
    const auto op = add_fixture_run_op(room, run);
    if (!op) continue;
    const bool reachable = std::ranges::all_of(op->fixtures, fixture_is_valid);
    SurveyModel copy = model;
    EXPECT_EQ(apply_op(copy, *op), reachable) << room.id << " wall " << k;
  }
  for (const Fixture& f : room.fixtures) {
    for (bool across : {false, true}) {
      SurveyModel copy = model;
      EXPECT_TRUE(apply_op(copy, *turn_fixture_op(room, f.fixture_id, across))) << f.fixture_id;
    }
    SurveyModel copy = model;
    const auto resized = resize_fixture_op(room, f.fixture_id, FixtureAxis::depth, 300);
    EXPECT_TRUE(apply_op(copy, *resized)) << f.fixture_id;
  }
}

TEST(DisplayProperty, RandomSurveysDrawConsistently) {
  std::size_t rooms = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    SurveyModel model;
    const std::vector<Op> ops = testing::random_sequence(seed, 300);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      (void)apply_op(model, ops[i]);
      if (i % 50 != 49) continue;
      const DisplayModel display = build_display(model);
      ASSERT_EQ(display.size(), model.rooms.size());
      for (std::size_t r = 0; r < display.size(); ++r) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " op " << i << " room " << model.rooms[r].id);
        expect_consistent(model.rooms[r], display[r]);
        expect_aids_accepted(model, model.rooms[r]);
        ++rooms;
      }
    }
  }
  EXPECT_GT(rooms, 500u);
}

}  // namespace
}  // namespace planfold
