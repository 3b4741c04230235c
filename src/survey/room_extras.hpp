// What the survey view adds to each room beyond the display model: closing
// aids for an open ring, each wall's derived build-up and far side, the
// ceiling's figures and the room's fabric elements. Every key is written,
// an absent value as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "planfold/codec/heat_json.hpp"
#include "planfold/elements.hpp"
#include "planfold/facing.hpp"

namespace solvaro::survey {

// One wall's length changed alone so that the open ring closes.
struct SingleWallCloseMm {
  std::uint64_t wall_idx = 0;
  std::int64_t delta_mm = 0;
  std::int64_t new_length_mm = 0;
};

struct DerivedWall {
  std::uint64_t wall_idx = 0;
  std::optional<std::int64_t> layers_thickness_mm;
  std::int64_t proposed_addition_mm = 0;
  bool has_cavity = false;
  planfold::Facing faces;
};

struct RoomExtras {
  std::string room_id;
  bool can_snap_close = false;
  std::vector<SingleWallCloseMm> single_wall_closes;  // empty for a closed ring
  std::vector<DerivedWall> walls_derived;             // one per wall, in wall order
  planfold::Facing ceiling_faces;
  std::optional<std::int64_t> ceiling_layers_thickness_mm;
  std::optional<std::int64_t> ceiling_insulation_mm;
  std::optional<bool> room_in_roof;
  std::optional<planfold::RoomElements> elements;
};

constexpr auto json_record(const SingleWallCloseMm*) {
  using core::json::field;
  return core::json::record<SingleWallCloseMm>("SingleWallClose",
                                               field("wall_idx", &SingleWallCloseMm::wall_idx),
                                               field("delta_mm", &SingleWallCloseMm::delta_mm),
                                               field("new_length_mm", &SingleWallCloseMm::new_length_mm));
}

constexpr auto json_record(const DerivedWall*) {
  using core::json::field;
  return core::json::record<DerivedWall>("DerivedWall", field("wall_idx", &DerivedWall::wall_idx),
                                         field("layers_thickness_mm", &DerivedWall::layers_thickness_mm),
                                         field("proposed_addition_mm", &DerivedWall::proposed_addition_mm),
                                         field("has_cavity", &DerivedWall::has_cavity),
                                         field("faces", &DerivedWall::faces));
}

constexpr auto json_record(const RoomExtras*) {
  using core::json::field;
  return core::json::record<RoomExtras>(
      "RoomExtras", field("room_id", &RoomExtras::room_id),
      field("can_snap_close", &RoomExtras::can_snap_close),
      field("single_wall_closes", &RoomExtras::single_wall_closes),
      field("walls_derived", &RoomExtras::walls_derived), field("ceiling_faces", &RoomExtras::ceiling_faces),
      field("ceiling_layers_thickness_mm", &RoomExtras::ceiling_layers_thickness_mm),
      field("ceiling_insulation_mm", &RoomExtras::ceiling_insulation_mm),
      field("room_in_roof", &RoomExtras::room_in_roof), field("elements", &RoomExtras::elements));
}

}  // namespace solvaro::survey
