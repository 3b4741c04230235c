// A generated 20-room, 2-storey house shared by the survey view's benchmarks.
#pragma once

#include <string>
#include <vector>

#include "planfold/apply.hpp"
#include "planfold/fixture_aids.hpp"

namespace planfold::bench {

inline constexpr int rooms_per_storey = 10;
inline constexpr std::int64_t room_width_mm = 4000;
inline constexpr std::int64_t room_depth_mm = 3500;
inline constexpr std::int64_t partition_mm = 100;

// Two storeys of ten rooms in a 5 × 2 grid with 100 mm partitions, so
// every room has neighbours to search; outside walls carry a window and a
// U-value; upstairs rooms slope along their outer wall under a pitched roof.
inline std::vector<Op> generated_house_ops() {
  std::vector<Op> ops;
  ops.push_back(op::SetHeatDesign{-2.0, "regional", "D"});
  Roof roof;
  roof.pitch_deg = 40;
  roof.void_ = "unboarded";
  roof.covering = "slate";
  roof.structure = "timber_truss";
  roof.insulation_mm = 200;
  ops.push_back(op::SetRoof{0, roof});
  for (int storey = 0; storey < 2; ++storey) {
    for (int i = 0; i < rooms_per_storey; ++i) {
      const std::string id = "room-" + std::to_string(storey) + "-" + std::to_string(i);
      const int column = i % 5;
      const int row = i / 5;
      ops.push_back(op::StartRoom{id, "Room " + id});
      ops.push_back(op::SetRoomType{id, i == 0 ? "living" : (i == 1 ? "bathroom" : "bedroom")});
      ops.push_back(op::SetCeilingHeight{id, 2400});
      for (const std::int64_t length : {room_width_mm, room_depth_mm, room_width_mm, room_depth_mm}) {
        ops.push_back(op::AddWall{id, length, 90.0, MeasureSource::disto, std::nullopt});
      }
      ops.push_back(op::CloseRing{id, CloseMethod::snap});
      ops.push_back(op::SetRoomStorey{id, storey});
      ops.push_back(op::PlaceRoom{id, 0.0, column * (room_width_mm + partition_mm),
                                  row * (room_depth_mm + partition_mm)});
      // The outer wall of each row: wall 0 along the front, wall 2 along the back.
      const Index outer = row == 0 ? 0 : 2;
      ops.push_back(op::AddOpening{id, outer, OpeningKind::window, std::nullopt, 1200, 900, 2100, "casement",
                                   std::nullopt});
      ops.push_back(op::SetUValue{id, {FabricTarget::Wall{outer}}, UValue{0.45, std::nullopt}});
      ops.push_back(op::SetUValue{id, {FabricTarget::Opening{0, std::nullopt}}, UValue{1.6, std::nullopt}});
      ops.push_back(op::SetWallLayers{
          id,
          outer,
          {{"brick", 102, false, {}, {}}, {"cavity", 50, false, {}, {}}, {"block", 100, false, {}, {}}}});
      ops.push_back(op::SetEdgeThickness{id, outer, 300});
      if (storey == 0) {
        ops.push_back(op::SetFloorType{id, "solid"});
        ops.push_back(op::SetUValue{id, {FabricTarget::Floor{}}, UValue{0.6, std::nullopt}});
      } else {
        ops.push_back(op::SetCeilingShape{id, CeilingShape{"part_sloping", 1500, std::nullopt, {outer}}});
        ops.push_back(op::SetUValue{id, {FabricTarget::Ceiling{}}, UValue{0.25, std::nullopt}});
      }
    }
  }
  return ops;
}

// The house's model; empty if any operation were refused.
inline SurveyModel generated_house() {
  SurveyModel model;
  for (const Op& op : generated_house_ops()) {
    if (!apply_op(model, op)) return {};
  }
  return model;
}

// The house with what the editor draws besides walls and windows: in every
// room a door, a radiator, a chimney breast, a run of kitchen units and a
// sofa. The operations follow the house's own.
inline std::vector<Op> furnished_house_ops() {
  std::vector<Op> ops = generated_house_ops();
  SurveyModel model = generated_house();
  for (const Room& room : model.rooms) {
    const std::string& id = room.id;
    ops.push_back(op::AddOpening{id, 1, OpeningKind::door, 300, 800, 0, 2000, "single", std::nullopt});
    ops.push_back(op::AddEmitter{id, 3, 400, "radiator", 1000, 600, 150, std::nullopt});
    ops.push_back(op::AddWallFeature{id, 3, WallFeatureKind::chimney_breast, 1800, 1200, 350, std::nullopt});
    if (auto run = add_fixture_run_op(room, {1, 2400, 600, "baseunit", true, "unit"})) ops.push_back(*run);
    ops.push_back(add_fixture_op(room, "sofa", "sofa", 2.0, 2.5));
  }
  return ops;
}

// The furnished house's model; empty if any operation were refused.
inline SurveyModel furnished_house() {
  SurveyModel model;
  for (const Op& op : furnished_house_ops()) {
    if (!apply_op(model, op)) return {};
  }
  return model;
}

}  // namespace planfold::bench
