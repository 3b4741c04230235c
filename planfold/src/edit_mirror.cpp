// Mirroring a room across the line of its first wall.
#include <cmath>

#include "planfold/edit.hpp"
#include "planfold/fixtures.hpp"
#include "planfold/plane.hpp"
#include "planfold/rounding.hpp"

namespace planfold {

std::optional<std::vector<Op>> mirror_room(const Room& room) {
  if (room.walls.size() < 2) return std::nullopt;
  std::vector<Op> ops;
  for (std::size_t i = 1; i < room.walls.size(); ++i) {
    const double turn = room.walls[i].turn_deg;
    if (turn != 0.0) ops.push_back(op::SetWallTurn{.room_id = room.id, .wall_idx = i, .turn_deg = -turn});
  }
  if (ops.empty()) return std::nullopt;
  // The new turns reopen the ring; a mirror image closes as the original did.
  if (room.closed) ops.push_back(op::CloseRing{.room_id = room.id, .method = room.closed->method});

  // Reflection across the line through the origin at angle θ.
  const double theta = room.walls[0].turn_deg;
  const double two_theta = 2.0 * theta * plane::kDegToRad;
  const double c = std::cos(two_theta);
  const double s = std::sin(two_theta);
  for (const Fixture& fixture : room.fixtures) {
    const double x = static_cast<double>(fixture.x_mm) / 1000.0;
    const double y = static_cast<double>(fixture.y_mm) / 1000.0;
    Fixture turned = fixture;
    turned.rotation_deg = 2.0 * theta - fixture.rotation_deg + 180.0;
    ops.push_back(op::SetFixtureBox{.room_id = room.id,
                                    .fixture_id = fixture.fixture_id,
                                    .x_mm = whole_mm(x * c + y * s),
                                    .y_mm = whole_mm(x * s - y * c),
                                    .width_mm = fixture.width_mm,
                                    .depth_mm = fixture.depth_mm,
                                    .rotation_deg = normalised_fixture(std::move(turned)).rotation_deg});
  }
  return ops;
}

}  // namespace planfold
