/*
 * Derives plan checks from the rooms of a model: pairs drawn over each other, floor area per
 * storey and building part, and the difference in area between neighbouring storeys. Rooms are
 * first grouped by sorted, distinct storey or part numbers, which also fixes the order of the
 * results. The exposure checks build on the same footprints that are reported on their own, so a
 * change to which rooms count there changes both.
 */
#include "planfold/floor_lint.hpp"

#include <algorithm>

#include "planfold/elements.hpp"
#include "planfold/placement.hpp"
#include "planfold/triangulate.hpp"

namespace planfold {

namespace {

// Storey areas closer than this are the same drawing, not an overhang.
constexpr double overhang_min_m2 = 0.1;

// The distinct storeys of the rooms that `keep` accepts, ascending.
template <class Keep>
std::vector<std::int32_t> storeys(const std::vector<Room>& rooms, Keep keep) {
  std::vector<std::int32_t> values;
  for (const Room& room : rooms) {
    if (keep(room)) values.push_back(room.storey);
  }
  // unique only drops neighbouring equals, so the values must be sorted first.
  std::ranges::sort(values);
  const auto [first, last] = std::ranges::unique(values);
  values.erase(first, last);
  return values;
}

bool overlap_candidate(const Room& room) {
  return room.placement && room.closed;
}

enum class Exposed : std::uint8_t { floors, ceilings };

// Compares total areas, not outlines. With 40 m² below and 46.5 m² above, the floors check reports
// 6.5 m² on the upper storey and the ceilings check reports nothing for that pair.
std::vector<StoreyArea> exposed(const SurveyModel& model, Exposed which) {
  std::vector<StoreyArea> found;
  for (const std::uint8_t part : building_parts(model)) {
    const std::vector<std::int32_t> levels =
        storeys(model.rooms, [&](const Room& r) { return r.building_part == part; });
    // Neighbours in the list of storeys in use, so storeys 0 and 2 are compared when the part has
    // no room on 1. Writing the test as i + 1 keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      const std::optional<StoreyArea> lower = storey_footprint(model, part, levels[i]);
      const std::optional<StoreyArea> upper = storey_footprint(model, part, levels[i + 1]);
      // A storey whose rooms are all too unfinished to count has no footprint; its pairs are
      // skipped rather than measured against zero.
      if (!lower || !upper) continue;
      const bool provisional = lower->provisional || upper->provisional;
      if (which == Exposed::floors) {
        const double excess = upper->area_m2 - lower->area_m2;
        if (excess > overhang_min_m2) found.push_back({part, upper->storey, excess, provisional});
      } else {
        const double excess = lower->area_m2 - upper->area_m2;
        if (excess > overhang_min_m2) found.push_back({part, lower->storey, excess, provisional});
      }
    }
  }
  return found;
}

}  // namespace

std::vector<std::uint8_t> building_parts(const SurveyModel& model) {
  std::vector<std::uint8_t> values;
  for (const Room& room : model.rooms) values.push_back(room.building_part);
  std::ranges::sort(values);
  const auto [first, last] = std::ranges::unique(values);
  values.erase(first, last);
  return values;
}

std::vector<RoomOverlap> room_overlaps(const SurveyModel& model) {
  std::vector<RoomOverlap> found;
  for (const std::int32_t storey : storeys(model.rooms, overlap_candidate)) {
    std::vector<const Room*> rooms;
    // Kept in step with rooms: rings[i] is the outline of rooms[i].
    std::vector<Ring> rings;
    for (const Room& room : model.rooms) {
      if (!overlap_candidate(room) || room.storey != storey) continue;
      rooms.push_back(&room);
      // The stored winding: the overlap test does not depend on it.
      rings.push_back(room_plan_vertices_as_stored(room));
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      // Starting after i takes each pair once, with the room that comes earlier in the model
      // first.
      for (std::size_t j = i + 1; j < rooms.size(); ++j) {
        const OverlapResult overlap = room_overlap(rings[i], rings[j]);
        if (overlap.reported) found.push_back({rooms[i]->id, rooms[j]->id, storey, overlap.area_m2});
      }
    }
  }
  return found;
}

std::optional<StoreyArea> storey_footprint(const SurveyModel& model, std::uint8_t building_part,
                                           std::int32_t storey) {
  // Stays absent until a room counts, so a storey with nothing to measure differs from one with
  // zero area.
  std::optional<StoreyArea> footprint;
  for (const Room& room : model.rooms) {
    if (room.building_part != building_part || room.storey != storey) continue;
    // An open ring of fewer than three walls encloses nothing yet.
    if (!room.closed && room.walls.size() < 3) continue;
    if (!footprint) footprint = StoreyArea{building_part, storey, 0.0, false};
    footprint->area_m2 += room_floor_m2(room);
    footprint->provisional = footprint->provisional || !room.closed;
  }
  return footprint;
}

std::vector<StoreyArea> storey_footprints(const SurveyModel& model) {
  std::vector<StoreyArea> found;
  // Storeys are gathered over all parts; a part without countable rooms on one of them gets no
  // footprint and so no entry.
  const std::vector<std::int32_t> all_storeys = storeys(model.rooms, [](const Room&) { return true; });
  for (const std::uint8_t part : building_parts(model)) {
    for (const std::int32_t storey : all_storeys) {
      if (std::optional<StoreyArea> footprint = storey_footprint(model, part, storey)) {
        found.push_back(*footprint);
      }
    }
  }
  return found;
}

std::vector<StoreyArea> exposed_floors(const SurveyModel& model) {
  return exposed(model, Exposed::floors);
}

std::vector<StoreyArea> exposed_ceilings(const SurveyModel& model) {
  return exposed(model, Exposed::ceilings);
}

}  // namespace planfold
