// Small models for the engine's tests, built through apply_op itself.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "planfold/apply.hpp"

// Test operations name only the fields they are about; the rest keep their
// defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace planfold::testing {

// Applies each operation, failing the test at the first refusal.
inline SurveyModel build(std::initializer_list<Op> ops, SurveyModel model = {}) {
  for (const Op& op : ops) {
    EXPECT_TRUE(apply_op(model, op)) << "refused while building: " << op_name(op);
  }
  return model;
}

inline op::AddWall wall(std::string room, std::int64_t length_mm, double turn_deg) {
  op::AddWall w;
  w.room_id = std::move(room);
  w.length_mm = length_mm;
  w.turn_deg = turn_deg;
  return w;
}

// Room "r": an open 4 m × 3 m rectangle walked with left turns.
inline SurveyModel open_rectangle() {
  return build({op::StartRoom{.room_id = "r", .name = "Lounge"}, wall("r", 4000, 0), wall("r", 3000, 90),
                wall("r", 4000, 90), wall("r", 3000, 90)});
}

inline op::AddOpening opening(Index wall_idx, std::int64_t width_mm,
                              std::optional<std::int64_t> offset_mm = {},
                              std::optional<std::string> id = {}) {
  op::AddOpening o;
  o.room_id = "r";
  o.wall_idx = wall_idx;
  o.kind = OpeningKind::window;
  o.offset_mm = offset_mm;
  o.width_mm = width_mm;
  o.sill_mm = 900;
  o.head_mm = 2100;
  o.opening_id = std::move(id);
  return o;
}

inline Fixture fixture(std::string id) {
  Fixture f;
  f.fixture_id = std::move(id);
  f.kind = "sofa";
  f.x_mm = 1000;
  f.y_mm = 500;
  f.width_mm = 2000;
  f.depth_mm = 900;
  return f;
}

// Room "r" furnished: the rectangle with a window on each wall, an emitter
// and a wall feature on wall 1, a fixture "f1" and two ceiling openings.
inline SurveyModel furnished_room() {
  op::AddEmitter emitter;
  emitter.room_id = "r";
  emitter.wall_idx = 1;
  emitter.kind = "radiator";
  emitter.width_mm = 1000;
  emitter.height_mm = 600;
  op::AddWallFeature feature;
  feature.room_id = "r";
  feature.wall_idx = 1;
  feature.width_mm = 400;
  feature.depth_mm = 300;
  op::AddCeilingOpening hatch;
  hatch.room_id = "r";
  hatch.opening = CeilingOpening{CeilingOpeningKind::hatch, 600, 600, std::nullopt};
  return build({opening(0, 900), opening(1, 900), opening(2, 900), opening(3, 900), emitter, feature,
                op::AddFixture{.room_id = "r", .fixture = fixture("f1")}, hatch, hatch},
               open_rectangle());
}

}  // namespace planfold::testing
