// Plan checks over the drawing itself: rooms drawn over each other, the
// floor area of each storey, and floors or ceilings left exposed where one
// storey of a building part overhangs another. Pure reads of the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// Two rooms of one storey drawn over each other; `room_a` comes first in the model.
struct RoomOverlap {
  std::string room_a;
  std::string room_b;
  std::int32_t storey = 0;
  double overlap_m2 = 0;
  friend bool operator==(const RoomOverlap&, const RoomOverlap&) = default;
};

// An area on one storey of one building part.
struct StoreyArea {
  std::uint8_t building_part = 0;
  std::int32_t storey = 0;
  double area_m2 = 0;
  bool provisional = false;  // a room with an open ring contributed
  friend bool operator==(const StoreyArea&, const StoreyArea&) = default;
};

// The distinct building parts of the rooms, ascending.
std::vector<std::uint8_t> building_parts(const SurveyModel& model);

// Placed, closed rooms of each storey taken in pairs, whatever their parts.
std::vector<RoomOverlap> room_overlaps(const SurveyModel& model);

// The summed floor area of the part's counted rooms on the storey (closed
// rings, and open rings of three or more walls); none when no room counts.
std::optional<StoreyArea> storey_footprint(const SurveyModel& model, std::uint8_t building_part,
                                           std::int32_t storey);
// By part, then storey.
std::vector<StoreyArea> storey_footprints(const SurveyModel& model);

// Where a part's upper storey is larger than the one below it by more than
// 0.1 m²: floor over nothing of the same part (on the upper storey).
std::vector<StoreyArea> exposed_floors(const SurveyModel& model);
// Where the lower storey is the larger: ceiling under nothing (on the lower storey).
std::vector<StoreyArea> exposed_ceilings(const SurveyModel& model);

}  // namespace planfold
