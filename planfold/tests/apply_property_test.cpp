// Random operation sequences: a refused operation leaves the model exactly
// as it was, the model's invariants hold after every step, and replaying the
// same sequence gives the same model. Run under the sanitizers, it also
// shows that no input crashes or overflows.
#include <algorithm>
#include <set>

#include "planfold/geometry.hpp"
#include "random_ops.hpp"
#include "survey_fixture.hpp"

namespace planfold {
namespace {

using namespace testing;

// Relies on set::insert reporting through its second result whether the id was new, so the scan
// stops at the first repeat. An empty list counts as unique.
template <class T>
bool ids_unique(const std::vector<T>& list) {
  std::set<std::string> seen;
  for (const T& e : list) {
    if (!seen.insert(e.id).second) return false;
  }
  return true;
}

// With zero walls a single element is enough to fail, because the index is unsigned and nothing is
// below 0. An empty list passes.
template <class T>
bool on_walls(const std::vector<T>& list, std::size_t walls) {
  return std::ranges::all_of(list, [&](const T& e) { return e.wall_idx < walls; });
}

// Uses EXPECT rather than ASSERT so that one broken rule doesn't hide the others in the same
// model.
void expect_invariants(const SurveyModel& model) {
  std::set<std::string> room_ids;
  for (const Room& room : model.rooms) {
    EXPECT_TRUE(room_ids.insert(room.id).second) << "duplicate room " << room.id;
    EXPECT_TRUE(ids_unique(room.openings) && ids_unique(room.emitters) && ids_unique(room.features))
        << room.id;
    const std::size_t walls = room.walls.size();
    EXPECT_TRUE(on_walls(room.openings, walls) && on_walls(room.emitters, walls) &&
                on_walls(room.features, walls))
        << room.id;
    std::set<std::string> fixture_ids;
    for (const Fixture& f : room.fixtures) {
      EXPECT_TRUE(fixture_ids.insert(f.fixture_id).second) << f.fixture_id;
      EXPECT_TRUE(f.rotation_deg >= 0.0 && f.rotation_deg < 360.0) << f.rotation_deg;
    }
    if (room.closed) {
      EXPECT_EQ(room.closed->vertices.size(), walls);
      EXPECT_EQ(room.closed->stated_m.size(), walls);
      // The sign matters as well as the size: a ring wound the other way has a negative signed
      // area and fails, as does a sliver.
      EXPECT_GT(signed_area(room.closed->vertices), 0.5);
    }
  }
  // Starting at 1 keeps i - 1 from wrapping when there are no roofs. The strict comparison checks
  // order and uniqueness together.
  for (std::size_t i = 1; i < model.roofs.size(); ++i) {
    EXPECT_LT(model.roofs[i - 1].building_part, model.roofs[i].building_part);
  }
}

TEST(ApplyProperty, RefusalsChangeNothingAndReplaysAgree) {
  std::size_t applied_count = 0;
  std::size_t refused_count = 0;
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    const std::vector<Op> ops = random_sequence(seed, 400);
    SurveyModel model;
    for (const Op& op : ops) {
      // A deep copy taken before the call, since apply_op works on the model in place.
      const SurveyModel before = model;
      if (apply_op(model, op)) {
        ++applied_count;
      } else {
        ++refused_count;
        ASSERT_TRUE(model == before) << "seed " << seed << ": refused " << op_name(op)
                                     << " changed the model";
      }
    }
    expect_invariants(model);
    SurveyModel replayed;
    // Refusals are expected to recur here, so the result is dropped and only the final models are
    // compared.
    for (const Op& op : ops) (void)apply_op(replayed, op);
    ASSERT_TRUE(replayed == model) << "seed " << seed << ": replay differs";
  }
  // Both paths must be well exercised for the property to mean anything.
  EXPECT_GT(applied_count, 10'000u);
  EXPECT_GT(refused_count, 10'000u);
}

TEST(ApplyProperty, ResolvingIndicesNeverBreaksApplying) {
  for (std::uint64_t seed = 1000; seed < 1030; ++seed) {
    SurveyModel model;
    for (const Op& op : random_sequence(seed, 300)) {
      // Resolved against the model as it stands just before this step, because earlier operations
      // may have shifted positions.
      const Op resolved = resolve_element_indices(model, op);
      const SurveyModel before = model;
      if (!apply_op(model, resolved)) {
        ASSERT_TRUE(model == before) << op_name(op);
      }
    }
    expect_invariants(model);
  }
}

}  // namespace
}  // namespace planfold
