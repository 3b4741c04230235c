// Rules for the building fabric and the heat design: build-ups, ceilings,
// floors, roofs, design temperatures and stated U-values.
#include <algorithm>
#include <cmath>

#include "planfold/apply.hpp"
#include "planfold/apply_rules.hpp"
#include "planfold/vocab.hpp"

namespace planfold::rules {

namespace {

constexpr std::int64_t min_layer_mm = 1;
constexpr std::int64_t max_layer_mm = 600;
constexpr std::int64_t min_eaves_mm = 300;
constexpr std::int64_t max_eaves_mm = 2'400;
constexpr std::int64_t min_flat_width_mm = 100;
constexpr std::int64_t max_flat_width_mm = 20'000;
constexpr std::int64_t min_ceiling_opening_height_mm = 1;
constexpr std::int64_t max_ceiling_opening_height_mm = 6'000;
// Parts run from 0 to 4. The type is unsigned, so the rules need only the upper check.
// SetBuildingPart has its own constant for the same limit, and the two must agree or a room could
// be in a part that cannot have a roof.
constexpr std::uint8_t last_building_part = 4;
constexpr double max_roof_pitch_deg = 75.0;
constexpr std::int64_t min_roof_insulation_mm = 10;
constexpr std::int64_t max_roof_insulation_mm = 600;
constexpr double min_external_temp_c = -30.0;
constexpr double max_external_temp_c = 20.0;
constexpr double min_design_temp_c = 5.0;
constexpr double max_design_temp_c = 30.0;
constexpr double max_air_changes = 10.0;
constexpr double max_u_value_w_m2k = 10.0;

// An empty list passes, so the layer rules can be used to clear a build-up.
bool layers_valid(const std::vector<Layer>& layers) {
  return std::ranges::all_of(
      layers, [](const Layer& layer) { return in_range(layer.thickness_mm, min_layer_mm, max_layer_mm); });
}

// The kind is required, but the eaves height and flat width may each be absent and are checked
// only when given.
bool shape_valid(const CeilingShape& shape) {
  return !is_blank(shape.kind) && absent_or_in_range(shape.eaves_height_mm, min_eaves_mm, max_eaves_mm) &&
         absent_or_in_range(shape.flat_width_mm, min_flat_width_mm, max_flat_width_mm);
}

bool roof_valid(const Roof& roof) {
  // A pitch must be finite; the range test alone already refuses NaN.
  return (!roof.pitch_deg ||
          (std::isfinite(*roof.pitch_deg) && in_range(*roof.pitch_deg, 0.0, max_roof_pitch_deg))) &&
         absent_or_in_range(roof.insulation_mm, min_roof_insulation_mm, max_roof_insulation_mm);
}

// The stored U-value the target names, or null when it is not there.
std::optional<UValue>* u_value_field(Room& room, const FabricTarget& target) {
  // Returns the address of the optional itself, not of the value in it, so the caller can set or
  // clear it. Null therefore means that the wall or opening does not exist, not that it has no
  // U-value yet.
  return std::visit(
      [&](const auto& element) -> std::optional<UValue>* {
        using T = std::decay_t<decltype(element)>;
        if constexpr (std::is_same_v<T, FabricTarget::Wall>) {
          return element.wall_idx < room.walls.size() ? &room.walls[element.wall_idx].u_value : nullptr;
        } else if constexpr (std::is_same_v<T, FabricTarget::Opening>) {
          const ElementIndex at =
              element_index_by_id(room, ElementKind::opening, element.opening_idx, element.opening_id);
          return at.found ? &room.openings[at.index].u_value : nullptr;
        } else if constexpr (std::is_same_v<T, FabricTarget::Ceiling>) {
          return &room.ceiling_u;
        } else {
          // This branch takes whatever is not matched above, so a new kind of target would write
          // to the floor's U-value unless it gets a branch of its own.
          return &room.floor_u;
        }
      },
      target.element);
}

}  // namespace

bool apply_rule(SurveyModel& model, const op::SetWallLayers& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // The wall index is tested before the layers and before any access, and the new list replaces
  // the old one whole.
  if (!room || op.wall_idx >= room->walls.size() || !layers_valid(op.layers)) return false;
  room->walls[op.wall_idx].layers = op.layers;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetCeilingLayers& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || !layers_valid(op.layers)) return false;
  room->ceiling_layers = op.layers;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetCeilingAdjacency& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  room->ceiling_adjacency = op.adjacency;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFloorType& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  room->floor_type = op.floor_type;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetCeilingShape& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // An absent shape skips validation and removes the stored one.
  if (!room || (op.shape && !shape_valid(*op.shape))) return false;
  room->ceiling_shape = op.shape;  // slope walls are not checked against the walls
  return true;
}

bool apply_rule(SurveyModel& model, const op::AddCeilingOpening& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.opening.width_mm <= 0 ||
      !in_range(op.opening.height_mm, min_ceiling_opening_height_mm, max_ceiling_opening_height_mm)) {
    return false;
  }
  room->ceiling_openings.push_back(op.opening);
  return true;
}

bool apply_rule(SurveyModel& model, const op::DeleteCeilingOpening& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Ceiling openings are named by index alone. Erasing one moves the later ones down, so an index
  // taken before the deletion may no longer name the same opening.
  if (!room || op.opening_idx >= room->ceiling_openings.size()) return false;
  room->ceiling_openings.erase(room->ceiling_openings.begin() + static_cast<std::ptrdiff_t>(op.opening_idx));
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetRoof& op) {
  // The new roof is validated before the old one is erased below; a refusal after that would lose
  // the stored roof.
  if (op.part > last_building_part || (op.roof && !roof_valid(*op.roof))) return false;
  // Erasing first makes setting a replacement and keeps one entry per part. With no roof given
  // this is the whole change, and it succeeds even if the part had none.
  std::erase_if(model.roofs, [&](const RoofEntry& entry) { return entry.building_part == op.part; });
  if (op.roof) {
    model.roofs.push_back(RoofEntry{.building_part = op.part, .roof = *op.roof});
    // Keeps entries in order of part whatever order they were set in: with 0 and 2 stored, setting
    // 1 appends to give 0, 2, 1, which is sorted to 0, 1, 2.
    std::ranges::stable_sort(model.roofs, {}, &RoofEntry::building_part);
  }
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetHeatDesign& op) {
  if (!absent_or_in_range(op.external_temp_c, min_external_temp_c, max_external_temp_c) ||
      (op.age_band && !is_age_band(*op.age_band))) {
    return false;
  }
  // Replaces the whole record, so a field absent from the operation is cleared and does not keep
  // its earlier value.
  model.heat = HeatDesign{
      .external_temp_c = op.external_temp_c, .external_source = op.external_source, .age_band = op.age_band};
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetRoomHeat& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Both values are checked before either is written. Each may be absent, which clears it, so an
  // operation meant to change one must also carry the other.
  if (!room || !absent_or_in_range(op.design_temp_c, min_design_temp_c, max_design_temp_c) ||
      !absent_or_in_range(op.air_changes, 0.0, max_air_changes)) {
    return false;
  }
  room->design_temp_c = op.design_temp_c;
  room->air_changes = op.air_changes;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetUValue& op) {
  // An absent U-value skips the range check and clears the stored one through the same path that
  // sets it.
  if (op.u_value && !in_range(op.u_value->w_m2k, 0.0, max_u_value_w_m2k)) return false;
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  std::optional<UValue>* field = u_value_field(*room, op.target);
  // A missing wall or opening refuses here; ceiling and floor targets always have a field once the
  // room is found.
  if (!field) return false;
  *field = op.u_value;
  return true;
}

}  // namespace planfold::rules
