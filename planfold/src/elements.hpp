// A room as fabric elements: each wall with its openings netted off, each
// door, window and passage, the ceiling (flat and sloping parts), the floor
// area and the volume. Figures stay in unrounded metres; what cannot be
// worked out shows as a zero figure and an incomplete record, never an error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/facing.hpp"
#include "planfold/model.hpp"

namespace planfold {

// Walls are as high as the room's clear ceiling height; no other basis yet.
enum class HeightBasis : std::uint8_t { clear };
inline constexpr std::array<std::string_view, 1> height_basis_words{"clear"};
constexpr std::string_view word(HeightBasis v) {
  return height_basis_words[static_cast<std::size_t>(v)];
}

struct WallElement {
  Index wall_idx = 0;
  std::int64_t length_mm = 0;
  std::int64_t height_mm = 0;  // 0 when the ceiling height is unknown
  HeightBasis basis = HeightBasis::clear;
  double gross_m2 = 0;
  double openings_m2 = 0;
  double net_m2 = 0;  // never below 0
  Facing faces;
};

struct OpeningElement {
  Index opening_idx = 0;  // position in the room's whole opening list
  Index wall_idx = 0;
  OpeningKind kind = OpeningKind::door;
  double area_m2 = 0;
};

struct CeilingElement {
  double plan_m2 = 0;
  double sloping_m2 = 0;  // true area of the sloping part
  double flat_m2 = 0;
  double total_m2 = 0;
  double openings_m2 = 0;  // rooflights, dormers and hatches
  double net_m2 = 0;       // never below 0
  std::uint64_t dormers = 0;
  bool complete = true;  // false only when a slope could not be worked out
  Facing faces;
};

struct RoomElements {
  std::string room_id;
  std::vector<WallElement> walls;
  std::vector<OpeningElement> openings;  // only openings with a height
  CeilingElement ceiling;
  double floor_m2 = 0;
  std::optional<double> volume_m3;  // only with a ceiling height
  bool complete = false;            // closed ring and a ceiling height
};

// None when no room has this id.
std::optional<RoomElements> room_fabric_elements(const SurveyModel& model, std::string_view room_id);

// The ceiling over `plan_m2`; a sloping shape that cannot be worked out
// gives the flat figures marked incomplete.
CeilingElement ceiling_element(const SurveyModel& model, std::string_view room_id, double plan_m2);

// The floor area: the closed ring's, or the walked ring's with three or more
// walls; 0 otherwise.
double room_floor_m2(const Room& room);

}  // namespace planfold
