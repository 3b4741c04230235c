// What lies under a point the user touched on the plan: within one room the
// nearest wall, opening and emitter and the fixture under the point; across
// a storey the nearest wall of any room. Points and reach are plan metres;
// results are whole millimetres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "planfold/model.hpp"

namespace planfold {

struct HitTestWall {
  Index wall_idx = 0;
  std::int64_t along_mm = 0;  // from the wall's start, scaled to its stated length
  std::int64_t wall_length_mm = 0;
  std::int64_t off_mm = 0;  // distance from the point
  friend bool operator==(const HitTestWall&, const HitTestWall&) = default;
};

// An opening or emitter.
struct ElementHit {
  Index idx = 0;
  std::string id;
  Index wall_idx = 0;
  std::int64_t off_mm = 0;
  friend bool operator==(const ElementHit&, const ElementHit&) = default;
};

struct FixtureHit {
  std::string fixture_id;
  friend bool operator==(const FixtureHit&, const FixtureHit&) = default;
};

// Each member is the best of its own kind, found independently.
struct HitTest {
  std::optional<HitTestWall> wall;
  std::optional<ElementHit> opening;
  std::optional<ElementHit> emitter;
  std::optional<FixtureHit> fixture;
  friend bool operator==(const HitTest&, const HitTest&) = default;
};

struct WallHit {
  std::string room_id;
  Index wall_idx = 0;
  std::int64_t along_mm = 0;
  std::int64_t wall_length_mm = 0;
  std::int64_t off_mm = 0;
  friend bool operator==(const WallHit&, const WallHit&) = default;
};

// Where an opening of a given width would go at a wall hit.
struct PlaceHit {
  Index wall_idx = 0;
  std::int64_t offset_mm = 0;
  Point from;  // plan metres
  Point to;
  friend bool operator==(const PlaceHit&, const PlaceHit&) = default;
};

// Only what lies strictly nearer than `within_m` counts; the fixture is the
// one whose box holds the point, the nearest centre first.
HitTest hit_test(const Room& room, double x_m, double y_m, double within_m);

// The nearest wall of the storey's rooms; on equal whole millimetres the
// earlier room keeps the hit.
std::optional<WallHit> hit_wall(const SurveyModel& model, double x_m, double y_m, double within_m,
                                std::int32_t storey);

// An opening `width_mm` wide centred where the wall was hit, kept on the
// wall. None when the wall has no length on the plan.
std::optional<PlaceHit> place_hit(const Room& room, const HitTestWall& wall, std::int64_t width_mm);

}  // namespace planfold
