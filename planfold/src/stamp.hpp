// Stamping: the operations that draw a typical house, or one rectangular
// room, onto a survey. Each room is walked, closed, typed, given its wall
// adjacencies and placed, so one undo removes the whole stamp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/ops.hpp"

namespace planfold {

// Which sides of a house are party walls with a neighbour.
enum class Attachment : std::uint8_t { left, right, both, none };
inline constexpr std::array<std::string_view, 4> attachment_words{"left", "right", "both", "none"};
constexpr std::string_view word(Attachment v) {
  return attachment_words[static_cast<std::size_t>(v)];
}

struct HouseArchetype {
  std::string_view id;
  std::string_view label;
  Attachment attachment = Attachment::none;
  bool is_flat = false;
  friend bool operator==(const HouseArchetype&, const HouseArchetype&) = default;
};

// The house templates in catalogue order.
inline constexpr std::array<HouseArchetype, 7> house_archetypes{{
    {"terraced_mid", "Terraced (mid)", Attachment::both, false},
    {"terraced_left", "Terraced (left party)", Attachment::left, false},
    {"terraced_right", "Terraced (right party)", Attachment::right, false},
    {"semi_left", "Semi-detached (left)", Attachment::left, false},
    {"semi_right", "Semi-detached (right)", Attachment::right, false},
    {"detached", "Detached", Attachment::none, false},
    {"flat", "Flat", Attachment::both, true},
}};

// Byte-for-byte match on the id; none for any other text.
std::optional<HouseArchetype> find_house_archetype(std::string_view id);

// The hall side the editor asks for: "left", "right" or none (right).
// Fails with "hall_side must be left or right, not …" for any other text.
core::Result<bool> hall_on_right(const std::optional<std::string>& hall_side);

// Refusals of a house stamp before any operation is made.
inline constexpr std::string_view survey_not_empty_sentence =
    "This survey already has rooms — a template only starts an empty one";
inline constexpr std::string_view unknown_house_template_prefix = "No such house template: ";

// One rectangular room of a house template. Walls 0..3 run along y = 0,
// x = width, y = depth and x = 0.
struct RoomStamp {
  std::string room_id;
  std::string name;
  std::string room_type;
  std::array<std::string, 4> adjacency;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  std::int64_t x_mm = 0;
  std::int64_t y_mm = 0;
};

// Appends the room's twelve operations: start, type, four walls, snap
// closure, four adjacencies and its place on the plan.
void room_stamp_ops(const RoomStamp& stamp, std::vector<Op>& ops);

// A whole house (37 operations) or flat (60), hall side ignored for a flat.
std::vector<Op> stamp_house(const HouseArchetype& archetype, bool hall_on_right);

// A bare rectangle walked with left turns and snapped shut; six operations.
std::vector<Op> stamp_room(const std::string& room_id, const std::string& name, std::int64_t width_mm,
                           std::int64_t depth_mm);

}  // namespace planfold
