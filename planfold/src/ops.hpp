// The survey operations: every change to a survey is one `Op`, a
// self-contained edit that names its room by id, its element by index (and,
// for openings, emitters and wall features, optionally by id) and carries
// the new values whole. The variant order is the stored order: journals and
// readers number the operations 0 to 50 as declared here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// The position of an element named only by its id; it names no element until
// the id is resolved, and is what an operation holds when no index was given.
inline constexpr Index no_index = std::numeric_limits<Index>::max();

// The element a stated U-value is for; "element" names the alternative.
struct FabricTarget {
  // Inside FabricTarget the names Wall and Opening mean these nested types and hide the model's
  // structs of the same names.
  struct Wall {
    static constexpr std::string_view word = "wall";
    Index wall_idx = 0;
    friend bool operator==(const Wall&, const Wall&) = default;
  };
  struct Opening {
    static constexpr std::string_view word = "opening";
    Index opening_idx = 0;
    std::optional<std::string> opening_id;
    friend bool operator==(const Opening&, const Opening&) = default;
  };
  // A room holds one U-value for its ceiling and one for its floor, so neither needs an index; the
  // empty type alone tells the variant which is meant.
  struct Ceiling {
    static constexpr std::string_view word = "ceiling";
    friend bool operator==(const Ceiling&, const Ceiling&) = default;
  };
  struct Floor {
    static constexpr std::string_view word = "floor";
    friend bool operator==(const Floor&, const Floor&) = default;
  };
  // Initialised here: the alternatives are not yet complete where the
  // variant would look for its own default.
  std::variant<Wall, Opening, Ceiling, Floor> element = Wall{};
  friend bool operator==(const FabricTarget&, const FabricTarget&) = default;
};

// Each operation carries its tag (`tag`) and the type name readers quote
// in their messages (`type_name`, checked against the tag below).
#define PLANFOLD_OP(Type, tag_text)                    \
  static constexpr std::string_view tag = tag_text;    \
  static constexpr std::string_view type_name = #Type; \
  friend bool operator==(const Type&, const Type&) = default

namespace op {

// The macro adds only static members and a friend, so an operation stays an aggregate and its
// first initialiser is the first field below the macro line.
struct StartRoom {
  PLANFOLD_OP(StartRoom, "start_room");
  std::string room_id;
  std::string name;
};
struct SetName {
  PLANFOLD_OP(SetName, "set_name");
  std::string room_id;
  std::string name;
};
// The height is not optional, so this operation can replace a room's ceiling height but cannot
// express its absence.
struct SetCeilingHeight {
  PLANFOLD_OP(SetCeilingHeight, "set_ceiling_height");
  std::string room_id;
  std::int64_t height_mm = 0;
};
// Carries no index, so it cannot ask for a place among the walls already there.
struct AddWall {
  PLANFOLD_OP(AddWall, "add_wall");
  std::string room_id;
  std::int64_t length_mm = 0;
  double turn_deg = 0.0;
  MeasureSource source = MeasureSource::keypad;
  std::optional<std::string> reading;
};
// An absent source means that none was stated, which stays distinct from keypad, the value AddWall
// starts from.
struct SetWallLength {
  PLANFOLD_OP(SetWallLength, "set_wall_length");
  std::string room_id;
  Index wall_idx = 0;
  std::int64_t length_mm = 0;
  std::optional<MeasureSource> source;
  std::optional<std::string> reading;
};
// A turn is added to the running heading, so changing one swings every later wall of the ring as
// well.
struct SetWallTurn {
  PLANFOLD_OP(SetWallTurn, "set_wall_turn");
  std::string room_id;
  Index wall_idx = 0;
  double turn_deg = 0.0;
};
// Walls have no ids, so position is their only name. An index must be counted in the list as it
// stands when the entry is replayed, after all earlier entries, not as it stood at some earlier
// time.
struct DeleteWall {
  PLANFOLD_OP(DeleteWall, "delete_wall");
  std::string room_id;
  Index wall_idx = 0;
};
// Only the method is recorded, not the vertices of the RingClosure. The closed ring is therefore
// worked out again from the walls on every replay, and a change to that calculation also changes
// surveys already stored.
struct CloseRing {
  PLANFOLD_OP(CloseRing, "close_ring");
  std::string room_id;
  CloseMethod method = CloseMethod::snap;
};
// Without an opening_id the id has to be generated from the room's element_counters. Those are
// never stored, so the same id comes back only if replay runs the same operations in the same
// order.
struct AddOpening {
  PLANFOLD_OP(AddOpening, "add_opening");
  std::string room_id;
  Index wall_idx = 0;
  OpeningKind kind = OpeningKind::door;
  std::optional<std::int64_t> offset_mm;
  std::int64_t width_mm = 0;
  std::int64_t sill_mm = 0;
  std::int64_t head_mm = 0;
  std::optional<std::string> style;
  std::optional<std::string> opening_id;
};
// An absent offset is itself a value here, the model's form for a centred opening; it does not
// mean "leave as it is".
struct SetOpeningOffset {
  PLANFOLD_OP(SetOpeningOffset, "set_opening_offset");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::optional<std::int64_t> offset_mm;
};
// If both the index and the id are left out, no_index remains and element_index_by_id finds
// nothing, rather than falling on the first opening.
struct SetOpeningWidth {
  PLANFOLD_OP(SetOpeningWidth, "set_opening_width");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::int64_t width_mm = 0;
};
// Sill and head travel together, so a move from 0 and 900 to 1000 and 2100 never passes through a
// sill of 1000 above a head of 900.
struct SetOpeningHeights {
  PLANFOLD_OP(SetOpeningHeights, "set_opening_heights");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::int64_t sill_mm = 0;
  std::int64_t head_mm = 0;
};
struct SetOpeningStyle {
  PLANFOLD_OP(SetOpeningStyle, "set_opening_style");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::optional<std::string> style;
};
// An id keeps naming the same opening when others are removed, whereas an index depends on the
// list at that point of the replay.
struct DeleteOpening {
  PLANFOLD_OP(DeleteOpening, "delete_opening");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
};
// Unlike an opening's, the offset is required, as an emitter has no centred form. The kind is free
// text, so a new word needs no change to an enum.
struct AddEmitter {
  PLANFOLD_OP(AddEmitter, "add_emitter");
  std::string room_id;
  Index wall_idx = 0;
  std::int64_t offset_mm = 0;
  std::string kind;
  std::int64_t width_mm = 0;
  std::int64_t height_mm = 0;
  std::int64_t mount_mm = 0;
  std::optional<std::string> emitter_id;
};
struct SetEmitterOffset {
  PLANFOLD_OP(SetEmitterOffset, "set_emitter_offset");
  std::string room_id;
  Index emitter_idx = no_index;
  std::optional<std::string> emitter_id;
  std::int64_t offset_mm = 0;
};
struct SetEmitterSize {
  PLANFOLD_OP(SetEmitterSize, "set_emitter_size");
  std::string room_id;
  Index emitter_idx = no_index;
  std::optional<std::string> emitter_id;
  std::int64_t width_mm = 0;
  std::int64_t height_mm = 0;
};
struct DeleteEmitter {
  PLANFOLD_OP(DeleteEmitter, "delete_emitter");
  std::string room_id;
  Index emitter_idx = no_index;
  std::optional<std::string> emitter_id;
};
// Takes a plain string although Room::room_type is optional, so this cannot express a room without
// a type.
struct SetRoomType {
  PLANFOLD_OP(SetRoomType, "set_room_type");
  std::string room_id;
  std::string room_type;
};
// The room-wide thickness, which counts for walls that have none of their own.
struct SetWallThickness {
  PLANFOLD_OP(SetWallThickness, "set_wall_thickness");
  std::string room_id;
  std::int64_t thickness_mm = 0;
};
// Sets the thickness of a single wall. An absent value is a wall without an override, for which
// the room's thickness stands.
struct SetEdgeThickness {
  PLANFOLD_OP(SetEdgeThickness, "set_edge_thickness");
  std::string room_id;
  Index wall_idx = 0;
  std::optional<std::int64_t> thickness_mm;
};
struct SetWallAdjacency {
  PLANFOLD_OP(SetWallAdjacency, "set_wall_adjacency");
  std::string room_id;
  Index wall_idx = 0;
  std::optional<std::string> adjacency;
};
// Whole millimetres here, but Placement holds metres as doubles: a tx_mm of 2500 corresponds to a
// tx_m of 2.5. Mixing the two puts a room off by a factor of 1000.
struct PlaceRoom {
  PLANFOLD_OP(PlaceRoom, "place_room");
  std::string room_id;
  double rotation_deg = 0.0;
  std::int64_t tx_mm = 0;
  std::int64_t ty_mm = 0;
};
struct SetRoomStorey {
  PLANFOLD_OP(SetRoomStorey, "set_room_storey");
  std::string room_id;
  std::int32_t storey = 0;
};
struct SetFloorBuildup {
  PLANFOLD_OP(SetFloorBuildup, "set_floor_buildup");
  std::string room_id;
  std::optional<std::int64_t> buildup_mm;
};
struct SetBuildingPart {
  PLANFOLD_OP(SetBuildingPart, "set_building_part");
  std::string room_id;
  std::uint8_t part = 0;
};
struct AddWallFeature {
  PLANFOLD_OP(AddWallFeature, "add_wall_feature");
  std::string room_id;
  Index wall_idx = 0;
  WallFeatureKind kind = WallFeatureKind::chimney_breast;
  std::optional<std::int64_t> offset_mm;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  std::optional<std::string> feature_id;
};
struct DeleteWallFeature {
  PLANFOLD_OP(DeleteWallFeature, "delete_wall_feature");
  std::string room_id;
  Index feature_idx = no_index;
  std::optional<std::string> feature_id;
};
// The cill is one value, so changing only its overhang means sending the projection and material
// again. An absent cill is an opening without one.
struct SetCill {
  PLANFOLD_OP(SetCill, "set_cill");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::optional<Cill> cill;
};
struct SetFrameSetback {
  PLANFOLD_OP(SetFrameSetback, "set_frame_setback");
  std::string room_id;
  Index opening_idx = no_index;
  std::optional<std::string> opening_id;
  std::optional<std::int64_t> setback_mm;
};
struct SetFloorType {
  PLANFOLD_OP(SetFloorType, "set_floor_type");
  std::string room_id;
  std::optional<std::string> floor_type;
};
// Carries the full list, not a change to it, so adding one layer means repeating the others. An
// empty list leaves the wall with no layers, for which layers_thickness_mm gives none and not 0.
struct SetWallLayers {
  PLANFOLD_OP(SetWallLayers, "set_wall_layers");
  std::string room_id;
  Index wall_idx = 0;
  std::vector<Layer> layers;
};
struct SetCeilingAdjacency {
  PLANFOLD_OP(SetCeilingAdjacency, "set_ceiling_adjacency");
  std::string room_id;
  std::optional<std::string> adjacency;
};
struct SetCeilingLayers {
  PLANFOLD_OP(SetCeilingLayers, "set_ceiling_layers");
  std::string room_id;
  std::vector<Layer> layers;
};
// slope_wall_idxs inside the shape are wall positions, so they too must be counted as the walls
// stand at this entry.
struct SetCeilingShape {
  PLANFOLD_OP(SetCeilingShape, "set_ceiling_shape");
  std::string room_id;
  std::optional<CeilingShape> shape;
};
// The ceiling opening's fields sit beside `room_id` in the JSON form.
struct AddCeilingOpening {
  PLANFOLD_OP(AddCeilingOpening, "add_ceiling_opening");
  std::string room_id;
  CeilingOpening opening;
};
// Ceiling openings have no id, so the index is their only name and starts at 0; no_index is for
// elements that an id could still resolve.
struct DeleteCeilingOpening {
  PLANFOLD_OP(DeleteCeilingOpening, "delete_ceiling_opening");
  std::string room_id;
  Index opening_idx = 0;
};
// Addressed by building part and not by room, so rooms of the same part share the roof. The roof
// is carried whole: a field left empty is an empty field, not one to keep.
struct SetRoof {
  PLANFOLD_OP(SetRoof, "set_roof");
  std::uint8_t part = 0;
  std::optional<Roof> roof;
};
struct AttachPhoto {
  PLANFOLD_OP(AttachPhoto, "attach_photo");
  std::string room_id;
  std::string media_id;
  Geostamp geostamp;  // left out of the JSON form when empty
};
struct AttachNote {
  PLANFOLD_OP(AttachNote, "attach_note");
  std::string room_id;
  std::optional<std::string> media_id;
  std::optional<std::string> text;
};
// Belongs to the whole survey, hence no room_id. As the three fields are replaced together,
// changing one means repeating the other two, or they are lost.
struct SetHeatDesign {
  PLANFOLD_OP(SetHeatDesign, "set_heat_design");
  std::optional<double> external_temp_c;
  std::optional<std::string> external_source;
  std::optional<std::string> age_band;
};
struct SetRoomHeat {
  PLANFOLD_OP(SetRoomHeat, "set_room_heat");
  std::string room_id;
  std::optional<double> design_temp_c;
  std::optional<double> air_changes;
};
// The optional covers the U-value and its preset as one, so a preset cannot be sent without a
// number.
struct SetUValue {
  PLANFOLD_OP(SetUValue, "set_u_value");
  std::string room_id;
  FabricTarget target;
  std::optional<UValue> u_value;
};
// The fixture's fields sit beside `room_id` in the JSON form.
struct AddFixture {
  PLANFOLD_OP(AddFixture, "add_fixture");
  std::string room_id;
  Fixture fixture;
};
// The whole run is one journal entry, so undo cannot take back only some of its fixtures.
struct AddFixtureRun {
  PLANFOLD_OP(AddFixtureRun, "add_fixture_run");
  std::string room_id;
  std::vector<Fixture> fixtures;
};
// Position, size and rotation come as one box, so a plain move must restate the size and rotation;
// a field left at its default would be sent as 0.
struct SetFixtureBox {
  PLANFOLD_OP(SetFixtureBox, "set_fixture_box");
  std::string room_id;
  std::string fixture_id;
  std::int64_t x_mm = 0;
  std::int64_t y_mm = 0;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  double rotation_deg = 0.0;
};
// Fixtures are named by id alone. With no index to fall back on, the fixture_id is a plain string
// and not an optional one.
struct SetFixtureHeight {
  PLANFOLD_OP(SetFixtureHeight, "set_fixture_height");
  std::string room_id;
  std::string fixture_id;
  std::optional<std::int64_t> height_mm;
};
struct SetFixtureElevation {
  PLANFOLD_OP(SetFixtureElevation, "set_fixture_elevation");
  std::string room_id;
  std::string fixture_id;
  std::optional<std::int64_t> elevation_mm;
};
struct SetFixtureKind {
  PLANFOLD_OP(SetFixtureKind, "set_fixture_kind");
  std::string room_id;
  std::string fixture_id;
  std::string kind;
};
struct SetFixtureName {
  PLANFOLD_OP(SetFixtureName, "set_fixture_name");
  std::string room_id;
  std::string fixture_id;
  std::optional<std::string> name;
};
struct DeleteFixture {
  PLANFOLD_OP(DeleteFixture, "delete_fixture");
  std::string room_id;
  std::string fixture_id;
};

}  // namespace op

#undef PLANFOLD_OP

using Op = std::variant<
    op::StartRoom, op::SetName, op::SetCeilingHeight, op::AddWall, op::SetWallLength, op::SetWallTurn,
    op::DeleteWall, op::CloseRing, op::AddOpening, op::SetOpeningOffset, op::SetOpeningWidth,
    op::SetOpeningHeights, op::SetOpeningStyle, op::DeleteOpening, op::AddEmitter, op::SetEmitterOffset,
    op::SetEmitterSize, op::DeleteEmitter, op::SetRoomType, op::SetWallThickness, op::SetEdgeThickness,
    op::SetWallAdjacency, op::PlaceRoom, op::SetRoomStorey, op::SetFloorBuildup, op::SetBuildingPart,
    op::AddWallFeature, op::DeleteWallFeature, op::SetCill, op::SetFrameSetback, op::SetFloorType,
    op::SetWallLayers, op::SetCeilingAdjacency, op::SetCeilingLayers, op::SetCeilingShape,
    op::AddCeilingOpening, op::DeleteCeilingOpening, op::SetRoof, op::AttachPhoto, op::AttachNote,
    op::SetHeatDesign, op::SetRoomHeat, op::SetUValue, op::AddFixture, op::AddFixtureRun, op::SetFixtureBox,
    op::SetFixtureHeight, op::SetFixtureElevation, op::SetFixtureKind, op::SetFixtureName, op::DeleteFixture>;

inline constexpr std::size_t op_count = std::variant_size_v<Op>;

// The operation at variant index I.
template <std::size_t I>
using OpAt = std::variant_alternative_t<I, Op>;

namespace detail {
template <std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> tags(std::index_sequence<I...>) {
  return {OpAt<I>::tag...};
}
template <std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> type_names(std::index_sequence<I...>) {
  return {OpAt<I>::type_name...};
}
}  // namespace detail

// The 51 tags and type names in variant order.
inline constexpr std::array<std::string_view, op_count> op_names =
    detail::tags(std::make_index_sequence<op_count>{});
inline constexpr std::array<std::string_view, op_count> op_type_names =
    detail::type_names(std::make_index_sequence<op_count>{});

// The variant index of a tag, compared exactly; none for any other text.
constexpr std::optional<std::size_t> op_index(std::string_view tag) {
  // A plain scan that also works in constant expressions. The first match is the only one, because
  // op_table_sound rejects repeated tags.
  for (std::size_t i = 0; i < op_names.size(); ++i) {
    if (op_names[i] == tag) return i;
  }
  return std::nullopt;
}

// Needs an op that holds a value: a variant left valueless by an exception has the index
// variant_npos, far outside the table.
constexpr std::string_view op_name(const Op& op) {
  return op_names[op.index()];
}

namespace detail {
// "set_u_value" ⇔ "SetUValue": each word capitalised, underscores dropped.
constexpr bool type_name_matches_tag(std::string_view tag, std::string_view type) {
  // `t` is the next unread character of the type name. For "set_u_value" the underscores consume
  // nothing and only raise `capital`, so S, e, t, U, V, a, l, u, e are wanted in turn and `t` ends
  // at 9, the length of "SetUValue".
  std::size_t t = 0;
  bool capital = true;
  for (char c : tag) {
    if (c == '_') {
      capital = true;
      continue;
    }
    // Only a to z are raised; a digit at the start of a word is wanted as it is.
    const char want = capital && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (t >= type.size() || type[t] != want) return false;
    ++t;
    capital = false;
  }
  // Rejects a type name with characters left over: "set_name" against "SetNames" stops at 7 of 8.
  return t == type.size();
}
constexpr bool op_table_sound() {
  for (std::size_t i = 0; i < op_count; ++i) {
    if (!type_name_matches_tag(op_names[i], op_type_names[i])) return false;
    // Starting at i + 1 compares each pair once, 1275 pairs for 51 operations. With a repeated
    // tag, op_index could never give the later operation.
    for (std::size_t j = i + 1; j < op_count; ++j) {
      if (op_names[i] == op_names[j]) return false;
    }
  }
  return true;
}
}  // namespace detail

// The number of an operation is its place in the variant, so a new one belongs at the end;
// inserted earlier, it would shift the number of every operation after it. This count and the last
// tag below then have to change with it.
static_assert(op_count == 51, "journals number the operations 0 to 50");
static_assert(detail::op_table_sound(), "operation tags must be unique and match their type names");
// Pins the two ends only; the order of the operations between them is not checked here.
static_assert(op_names.front() == "start_room" && op_names.back() == "delete_fixture");

}  // namespace planfold
