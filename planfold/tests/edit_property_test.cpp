// Whatever the gesture, an editing aid either refuses or gives operations the
// model accepts: random rooms, closed and placed at random, edited at random.
#include <random>

#include "edit_fixture.hpp"
#include "planfold/edit.hpp"

namespace planfold {
namespace {

using namespace testing;

// Draws a room and then edits to it from one seeded generator. Both methods advance the same
// generator, so a seed repeats its run only if the calls come in the same order, and an extra draw
// anywhere changes what follows it.
class Gestures {
 public:
  explicit Gestures(std::uint64_t seed) : rng_(seed) {}

  // A rectangle, an L or a random walk joined back to its start.
  SurveyModel room() {
    std::vector<std::pair<std::int64_t, double>> walls;
    switch (pick(0, 2)) {
      case 0: {
        const std::int64_t w = pick(100, 20'000);
        const std::int64_t d = pick(100, 20'000);
        walls = {{w, 0}, {d, 90}, {w, 90}, {d, 90}};
        break;
      }
      case 1: {
        const std::int64_t a = pick(1'000, 8'000);
        const std::int64_t b = pick(1'000, 8'000);
        const double side = pick(0, 1) ? 90.0 : -90.0;
        walls = {{a + b, 0}, {a, side}, {b, side}, {b, side}, {a, -side}, {a, side}};
        break;
      }
      default:
        // The count is drawn once, giving two to six walls with turns from -170.0 to 170.0 degrees
        // in tenths.
        for (std::int64_t i = pick(2, 6); i > 0; --i) {
          walls.emplace_back(pick(500, 9'000), static_cast<double>(pick(-1'700, 1'700)) / 10.0);
        }
    }
    SurveyModel model = room_of({}, false);
    for (const auto& [length, turn] : walls) model = applied(std::move(model), {wall("r", length, turn)});
    const Room& r = model.rooms[0];
    // A refusal leaves the room open, so the gestures also meet open rings. r points into the
    // model, so the join is worked out before the model is moved from, and r must not be read
    // afterwards.
    if (const auto joined = join_to_start(r)) model = applied(std::move(model), *joined);
    if (model.rooms[0].closed && pick(0, 1)) {
      model = applied(std::move(model),
                      {op::PlaceRoom{.room_id = "r",
                                     .rotation_deg = static_cast<double>(pick(-3600, 3600)) / 10,
                                     .tx_mm = pick(-50'000, 50'000),
                                     .ty_mm = pick(-50'000, 50'000)}});
    }
    return model;
  }

  // One random gesture's operations, or none when the aid refused.
  std::optional<std::vector<Op>> gesture(const Room& room) {
    // The upper bound is inclusive, so the index can be one past the last wall, which slide_wall
    // has to refuse.
    const std::size_t wall = static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(room.walls.size())));
    switch (pick(0, 4)) {
      case 0:
      case 1: {
        // One draw in ten is a whole number of metres up to 200 either way; the others are
        // millimetre steps within 5 m.
        const double distance = pick(0, 9) == 0 ? static_cast<double>(pick(-200, 200))
                                                : static_cast<double>(pick(-5'000, 5'000)) / 1000.0;
        auto ops = slide_wall(room, wall, distance);
        return ops ? std::optional(*ops) : std::nullopt;
      }
      case 2:
        if (wall >= room.walls.size()) return std::nullopt;  // left for the model to refuse
        return set_wall_length_ops(room, wall, pick(min_wall_length_mm, 20'000), MeasureSource::disto,
                                   "shot");
      case 3:
        return mirror_room(room);
      default: {
        auto ops = join_to_start(room);
        return ops ? std::optional(*ops) : std::nullopt;
      }
    }
  }

 private:
  std::int64_t pick(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
  }
  std::mt19937_64 rng_;
};

TEST(EditProperty, EveryOperationAnAidGivesIsAccepted) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    Gestures gestures(seed);
    SurveyModel model = gestures.room();
    for (int step = 0; step < 12; ++step) {
      const std::optional<std::vector<Op>> ops = gestures.gesture(model.rooms[0]);
      if (ops) model = applied(std::move(model), *ops);
      // A refused gesture leaves the model as it was for the next step. After a failure the run
      // ends, so the trace names the first failing seed and no later step builds on its result.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace planfold
