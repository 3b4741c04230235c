/*
 * Answers questions about a survey model without changing it: finding rooms, roofs, fixtures and
 * elements, testing openings for overlap and adding up layer thicknesses. Lookups scan in list
 * order and stop at the first match; a returned pointer points into the model passed in and lasts
 * only while that list is left alone. The overlap queries put both spans through wall_span, so
 * they compare openings as clamped to the wall, not as entered. The layer sums share sum_layers
 * and differ only in the layers they pick.
 */
#include "planfold/model.hpp"

#include <algorithm>

namespace planfold {

namespace {

// Finds an element by id in whichever list the kind selects.
template <class T>
ElementIndex index_in(const std::vector<T>& list, Index index, const std::optional<std::string>& id) {
  // With neither an id nor a real index (no_index), the comparison fails for any list, so nothing
  // is found.
  if (!id) return {index < list.size(), index};
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == *id) return {true, i};
  }
  // An unknown id hands back the caller's index untouched, so check `found` before using it.
  return {false, index};
}

struct Span {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// A span clamped onto a wall of length L (0 ≤ L, so no step can overflow):
// the width into 0..L, then the start into 0..L−w, or centred when absent.
Span wall_span(std::int64_t wall_mm, std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  // The width goes first so that wall_mm - w cannot be negative, as std::clamp needs ordered
  // bounds. On a 3000 mm wall, 900 mm at offset 2500 becomes 2100..3000; with no offset it becomes
  // 1050..1950.
  const std::int64_t w = std::clamp<std::int64_t>(width_mm, 0, wall_mm);
  const std::int64_t s = offset_mm ? std::clamp<std::int64_t>(*offset_mm, 0, wall_mm - w) : (wall_mm - w) / 2;
  return {s, s + w};
}

template <class Pick>
std::optional<std::int64_t> sum_layers(const std::vector<Layer>& layers, Pick pick) {
  // No layers means nothing was recorded, which differs from 0: a list whose layers are all passed
  // over gives 0.
  if (layers.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (const Layer& layer : layers) {
    if (pick(layer)) total += layer.thickness_mm;
  }
  return total;
}

bool built(const Layer& layer) {
  return !layer.proposed;
}

}  // namespace

const Room* find_room(const SurveyModel& model, std::string_view room_id) {
  for (const Room& room : model.rooms) {
    if (room.id == room_id) return &room;
  }
  return nullptr;
}

const Roof* find_roof(const SurveyModel& model, std::uint8_t building_part) {
  for (const RoofEntry& entry : model.roofs) {
    if (entry.building_part == building_part) return &entry.roof;
  }
  return nullptr;
}

const Fixture* find_fixture(const Room& room, std::string_view fixture_id) {
  for (const Fixture& fixture : room.fixtures) {
    if (fixture.fixture_id == fixture_id) return &fixture;
  }
  return nullptr;
}

ElementIndex element_index_by_id(const Room& room, ElementKind kind, Index index,
                                 const std::optional<std::string>& id) {
  switch (kind) {
    case ElementKind::opening:
      return index_in(room.openings, index, id);
    case ElementKind::emitter:
      return index_in(room.emitters, index, id);
    case ElementKind::wall_feature:
      return index_in(room.features, index, id);
  }
  return {false, index};
}

std::optional<OpeningOverlap> opening_overlap(const Room& room, Index wall_idx,
                                              std::optional<std::int64_t> offset_mm, std::int64_t width_mm,
                                              std::optional<Index> excluded) {
  if (wall_idx >= room.walls.size()) return std::nullopt;
  // A negative length counts as 0, which keeps the precondition of wall_span.
  const std::int64_t wall_mm = std::max<std::int64_t>(room.walls[wall_idx].length_mm, 0);
  const Span proposed = wall_span(wall_mm, offset_mm, width_mm);
  for (std::size_t j = 0; j < room.openings.size(); ++j) {
    const Opening& other = room.openings[j];
    // An absent `excluded` equals no index, so then no opening is skipped.
    if (other.wall_idx != wall_idx || excluded == j) continue;
    const Span span = wall_span(wall_mm, other.offset_mm, other.width_mm);
    // Spans 500..1400 and 1300..2200 overlap by 1400 - 1300 = 100 mm.
    if (span.start < proposed.end && proposed.start < span.end) {
      return OpeningOverlap{wall_idx, j,
                            std::min(span.end, proposed.end) - std::max(span.start, proposed.start)};
    }
  }
  return std::nullopt;
}

std::vector<OpeningOverlap> overlapping_openings(const Room& room) {
  std::vector<OpeningOverlap> found;
  for (std::size_t j = 0; j < room.openings.size(); ++j) {
    const Opening& opening = room.openings[j];
    const auto hit = opening_overlap(room, opening.wall_idx, opening.offset_mm, opening.width_mm, j);
    // The hit is the lowest overlapping index, so if it is not below j, no earlier opening
    // overlaps. When 0 and 1 overlap, j = 0 hits 1 and is dropped, and j = 1 hits 0 and is
    // reported, once per pair.
    if (hit && hit->opening_idx < j) found.push_back({opening.wall_idx, j, hit->overlap_mm});
  }
  return found;
}

std::optional<std::int64_t> ceiling_insulation_mm(const Room& room) {
  return sum_layers(room.ceiling_layers,
                    [](const Layer& layer) { return built(layer) && layer.material == "insulation"; });
}

std::optional<std::int64_t> ceiling_layers_thickness_mm(const Room& room) {
  return sum_layers(room.ceiling_layers, built);
}

std::optional<std::int64_t> layers_thickness_mm(const Wall& wall) {
  return sum_layers(wall.layers, built);
}

bool has_cavity(const Wall& wall) {
  return std::ranges::any_of(wall.layers,
                             [](const Layer& layer) { return built(layer) && layer.material == "cavity"; });
}

std::int64_t proposed_addition_mm(const Wall& wall) {
  std::int64_t total = 0;
  for (const Layer& layer : wall.layers) {
    if (layer.proposed) total += layer.thickness_mm;
  }
  return total;
}

}  // namespace planfold
