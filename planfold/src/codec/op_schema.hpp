// The operation schema: one field table per operation, in the variant order
// of `Op`. Each table gives the fields in declaration order (the element
// order of the array form) and how each may be left out:
//   req   - must be given in either form;
//   opt   - optional: an object may leave it out or hold null (none), an
//           array must still hold it (null for none);
//   dflt  - may be left out of an object and off the end of an array, taking
//           the struct's default (none, or `no_index` for an element named
//           by its id).
// Absent optional members are left out when an operation is written.
//
// Two operations carry a record flattened beside `room_id` (`flattened_in`):
// their tables list `room_id` alone, and they have no array form.
//
// The tables drive the journal-entry writer and the one operation decoder.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/json/record.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/ops.hpp"

namespace planfold::op {

namespace schema {

// "variant Op::AddWall": the record name behind the readers' texts
// "struct variant Op::AddWall" and "struct variant Op::AddWall with 5 elements".
template <class T>
struct VariantLabel {
  // The prefix is 12 characters, so for a type name of "AddWall" the array below holds 12 + 7 =
  // 19.
  static constexpr std::string_view prefix = "variant Op::";
  // The joined characters live in a static member because text is only a view and needs storage
  // that outlasts it. The array is sized exactly, and i ends equal to its size.
  static constexpr auto chars = [] {
    std::array<char, prefix.size() + T::type_name.size()> out{};
    std::size_t i = 0;
    for (char c : prefix) out[i++] = c;
    for (char c : T::type_name) out[i++] = c;
    return out;
  }();
  // There is no terminating zero after the characters, so the length must travel with the pointer;
  // text.data() alone is not a C string.
  static constexpr std::string_view text{chars.data(), chars.size()};
};

// T is named by the caller and the field types are deduced. The order of the arguments is the
// element order of the array form and the order in which missing fields are reported, so moving a
// line in a table changes the format even though named members still read the same.
template <class T, class... Fields>
constexpr auto op_record(Fields... fields) {
  return core::json::record<T>(VariantLabel<T>::text, fields...);
}

// T and M are both deduced from the member pointer, so a table line names the type only through
// the member it points to.
template <class T, class M>
constexpr auto req(std::string_view name, M T::*member) {
  return core::json::field(name, member);
}
// Not marked as defaulted, which is why the array form must still hold an element here. Leaving
// out when none affects writing.
template <class T, class M>
constexpr auto opt(std::string_view name, M T::*member) {
  return core::json::field(name, member).omit_if_none();
}
// Both optional and plain members may be defaulted. Only an optional has a none to leave out, so
// the branch is taken at compile time and a plain member gets no omission rule.
template <class T, class M>
constexpr auto dflt(std::string_view name, M T::*member) {
  // The field is marked as defaulted first, and the branches then differ only in how it is
  // written.
  auto each = core::json::field(name, member).defaulted();
  if constexpr (core::json::kIsOptional<M>) {
    return each.omit_if_none();
  } else {
    return each;
  }
}
// Indices are named "usize" in messages.
template <class T>
constexpr auto req_index(std::string_view name, Index T::*member) {
  // The word template is required because the type of field(...) depends on T; without it the <
  // after as would parse as a comparison.
  return core::json::field(name, member).template as<core::json::Usize>();
}
template <class T>
constexpr auto dflt_index(std::string_view name, Index T::*member) {
  // Builds on req_index so that a defaulted index keeps the same name in messages. No omission is
  // chained: an index is a plain number with no none state.
  return req_index(name, member).defaulted();
}

}  // namespace schema

// The member holding a record whose fields stand beside the operation's own.
template <class T>
inline constexpr std::nullptr_t flattened_in = nullptr;
// The range codec passes this member pointer to the flattened reader and writer. A specialization
// must be declared before anything uses flattened_in for its type, so these stand ahead of
// is_flattened and the tables.
template <>
inline constexpr auto flattened_in<AddCeilingOpening> = &AddCeilingOpening::opening;
// Adding another flattened operation takes a line like this and a table without the record's
// member; the range codec then picks the flattened path by itself.
template <>
inline constexpr auto flattened_in<AddFixture> = &AddFixture::fixture;

// The test is on the type, not the value. A constexpr variable is const, so decltype gives const
// std::nullptr_t for an ordinary operation; without remove_cv_t the comparison would fail and each
// operation would count as flattened.
template <class T>
inline constexpr bool is_flattened =
    !std::is_same_v<std::remove_cv_t<decltype(flattened_in<T>)>, std::nullptr_t>;

// The tables below read as the schema they are.
using namespace schema;

// In each of these overloads the pointer parameter has no name and is not read; its type alone
// selects the table.
constexpr auto json_record(const StartRoom*) {
  return op_record<StartRoom>(req("room_id", &StartRoom::room_id), req("name", &StartRoom::name));
}
// Declaration order decides which gap is reported: an object holding just {"op":"set_name"} fails
// on room_id, not on name, because room_id is listed first.
constexpr auto json_record(const SetName*) {
  return op_record<SetName>(req("room_id", &SetName::room_id), req("name", &SetName::name));
}
constexpr auto json_record(const SetCeilingHeight*) {
  return op_record<SetCeilingHeight>(req("room_id", &SetCeilingHeight::room_id),
                                     req("height_mm", &SetCeilingHeight::height_mm));
}
// Three fields are required and two may fall off the end, so an array has three to five elements
// after its tag. One that gives reading must give source too, since elements are matched by
// position.
constexpr auto json_record(const AddWall*) {
  return op_record<AddWall>(req("room_id", &AddWall::room_id), req("length_mm", &AddWall::length_mm),
                            req("turn_deg", &AddWall::turn_deg), dflt("source", &AddWall::source),
                            dflt("reading", &AddWall::reading));
}
// The wall index is required: walls are named by position alone here, with no id to use instead.
constexpr auto json_record(const SetWallLength*) {
  return op_record<SetWallLength>(
      req("room_id", &SetWallLength::room_id), req_index("wall_idx", &SetWallLength::wall_idx),
      req("length_mm", &SetWallLength::length_mm), dflt("source", &SetWallLength::source),
      dflt("reading", &SetWallLength::reading));
}
constexpr auto json_record(const SetWallTurn*) {
  return op_record<SetWallTurn>(req("room_id", &SetWallTurn::room_id),
                                req_index("wall_idx", &SetWallTurn::wall_idx),
                                req("turn_deg", &SetWallTurn::turn_deg));
}
constexpr auto json_record(const DeleteWall*) {
  return op_record<DeleteWall>(req("room_id", &DeleteWall::room_id),
                               req_index("wall_idx", &DeleteWall::wall_idx));
}
constexpr auto json_record(const CloseRing*) {
  return op_record<CloseRing>(req("room_id", &CloseRing::room_id), req("method", &CloseRing::method));
}
// The optional offset stands in the middle, so an array with no offset holds null as its fourth
// element after the tag, ahead of width_mm. The array may end after head_mm, but one that gives
// opening_id must also hold an element for style.
constexpr auto json_record(const AddOpening*) {
  return op_record<AddOpening>(req("room_id", &AddOpening::room_id),
                               req_index("wall_idx", &AddOpening::wall_idx), req("kind", &AddOpening::kind),
                               opt("offset_mm", &AddOpening::offset_mm),
                               req("width_mm", &AddOpening::width_mm), req("sill_mm", &AddOpening::sill_mm),
                               req("head_mm", &AddOpening::head_mm), dflt("style", &AddOpening::style),
                               dflt("opening_id", &AddOpening::opening_id));
}
// The opening may be named by index or by id, and both are defaulted, so the table itself accepts
// either, both or neither. In an array neither can be skipped, because offset_mm comes after them
// and must be held: it always has four elements after the tag.
constexpr auto json_record(const SetOpeningOffset*) {
  return op_record<SetOpeningOffset>(
      req("room_id", &SetOpeningOffset::room_id), dflt_index("opening_idx", &SetOpeningOffset::opening_idx),
      dflt("opening_id", &SetOpeningOffset::opening_id), opt("offset_mm", &SetOpeningOffset::offset_mm));
}
// An object with room_id, opening_id and width_mm is complete; opening_idx then takes the struct's
// default, no_index. Unlike the offset above, a width of null or a missing width is not covered by
// an option here.
constexpr auto json_record(const SetOpeningWidth*) {
  return op_record<SetOpeningWidth>(
      req("room_id", &SetOpeningWidth::room_id), dflt_index("opening_idx", &SetOpeningWidth::opening_idx),
      dflt("opening_id", &SetOpeningWidth::opening_id), req("width_mm", &SetOpeningWidth::width_mm));
}
// Sill and head are both required, so one cannot be changed without restating the other.
constexpr auto json_record(const SetOpeningHeights*) {
  return op_record<SetOpeningHeights>(
      req("room_id", &SetOpeningHeights::room_id), dflt_index("opening_idx", &SetOpeningHeights::opening_idx),
      dflt("opening_id", &SetOpeningHeights::opening_id), req("sill_mm", &SetOpeningHeights::sill_mm),
      req("head_mm", &SetOpeningHeights::head_mm));
}
// A missing or null style in an object reads as none, whereas the array form must spell the null
// out.
constexpr auto json_record(const SetOpeningStyle*) {
  return op_record<SetOpeningStyle>(
      req("room_id", &SetOpeningStyle::room_id), dflt_index("opening_idx", &SetOpeningStyle::opening_idx),
      dflt("opening_id", &SetOpeningStyle::opening_id), opt("style", &SetOpeningStyle::style));
}
// Both names of the opening stand at the end, so an array may stop after room_id or after
// opening_idx. To name the opening by id, an array has to hold an index element first; an object
// does not.
constexpr auto json_record(const DeleteOpening*) {
  return op_record<DeleteOpening>(req("room_id", &DeleteOpening::room_id),
                                  dflt_index("opening_idx", &DeleteOpening::opening_idx),
                                  dflt("opening_id", &DeleteOpening::opening_id));
}
// Seven fields are required, the offset among them, which an opening may leave as none. Only
// emitter_id, the eighth, may be dropped from the end of an array.
constexpr auto json_record(const AddEmitter*) {
  return op_record<AddEmitter>(
      req("room_id", &AddEmitter::room_id), req_index("wall_idx", &AddEmitter::wall_idx),
      req("offset_mm", &AddEmitter::offset_mm), req("kind", &AddEmitter::kind),
      req("width_mm", &AddEmitter::width_mm), req("height_mm", &AddEmitter::height_mm),
      req("mount_mm", &AddEmitter::mount_mm), dflt("emitter_id", &AddEmitter::emitter_id));
}
// Follows the pattern of the opening edits, but offset_mm is required: an emitter's offset cannot
// be set to none.
constexpr auto json_record(const SetEmitterOffset*) {
  return op_record<SetEmitterOffset>(
      req("room_id", &SetEmitterOffset::room_id), dflt_index("emitter_idx", &SetEmitterOffset::emitter_idx),
      dflt("emitter_id", &SetEmitterOffset::emitter_id), req("offset_mm", &SetEmitterOffset::offset_mm));
}
constexpr auto json_record(const SetEmitterSize*) {
  return op_record<SetEmitterSize>(
      req("room_id", &SetEmitterSize::room_id), dflt_index("emitter_idx", &SetEmitterSize::emitter_idx),
      dflt("emitter_id", &SetEmitterSize::emitter_id), req("width_mm", &SetEmitterSize::width_mm),
      req("height_mm", &SetEmitterSize::height_mm));
}
constexpr auto json_record(const DeleteEmitter*) {
  return op_record<DeleteEmitter>(req("room_id", &DeleteEmitter::room_id),
                                  dflt_index("emitter_idx", &DeleteEmitter::emitter_idx),
                                  dflt("emitter_id", &DeleteEmitter::emitter_id));
}
constexpr auto json_record(const SetRoomType*) {
  return op_record<SetRoomType>(req("room_id", &SetRoomType::room_id),
                                req("room_type", &SetRoomType::room_type));
}
constexpr auto json_record(const SetWallThickness*) {
  return op_record<SetWallThickness>(req("room_id", &SetWallThickness::room_id),
                                     req("thickness_mm", &SetWallThickness::thickness_mm));
}
// The thickness is optional here and required in SetWallThickness above: one edge can be given
// none, the room as a whole cannot.
constexpr auto json_record(const SetEdgeThickness*) {
  return op_record<SetEdgeThickness>(req("room_id", &SetEdgeThickness::room_id),
                                     req_index("wall_idx", &SetEdgeThickness::wall_idx),
                                     opt("thickness_mm", &SetEdgeThickness::thickness_mm));
}
constexpr auto json_record(const SetWallAdjacency*) {
  return op_record<SetWallAdjacency>(req("room_id", &SetWallAdjacency::room_id),
                                     req_index("wall_idx", &SetWallAdjacency::wall_idx),
                                     opt("adjacency", &SetWallAdjacency::adjacency));
}
// The numbers are told apart only by position in an array, so rotation_deg must stay ahead of
// tx_mm and ty_mm for stored arrays to keep their meaning.
constexpr auto json_record(const PlaceRoom*) {
  return op_record<PlaceRoom>(req("room_id", &PlaceRoom::room_id),
                              req("rotation_deg", &PlaceRoom::rotation_deg), req("tx_mm", &PlaceRoom::tx_mm),
                              req("ty_mm", &PlaceRoom::ty_mm));
}
constexpr auto json_record(const SetRoomStorey*) {
  return op_record<SetRoomStorey>(req("room_id", &SetRoomStorey::room_id),
                                  req("storey", &SetRoomStorey::storey));
}
constexpr auto json_record(const SetFloorBuildup*) {
  return op_record<SetFloorBuildup>(req("room_id", &SetFloorBuildup::room_id),
                                    opt("buildup_mm", &SetFloorBuildup::buildup_mm));
}
constexpr auto json_record(const SetBuildingPart*) {
  return op_record<SetBuildingPart>(req("room_id", &SetBuildingPart::room_id),
                                    req("part", &SetBuildingPart::part));
}
// As with an opening, a feature with no offset needs null as the fourth element after the tag in
// an array, and feature_id may be left off the end.
constexpr auto json_record(const AddWallFeature*) {
  return op_record<AddWallFeature>(
      req("room_id", &AddWallFeature::room_id), req_index("wall_idx", &AddWallFeature::wall_idx),
      req("kind", &AddWallFeature::kind), opt("offset_mm", &AddWallFeature::offset_mm),
      req("width_mm", &AddWallFeature::width_mm), req("depth_mm", &AddWallFeature::depth_mm),
      dflt("feature_id", &AddWallFeature::feature_id));
}
constexpr auto json_record(const DeleteWallFeature*) {
  return op_record<DeleteWallFeature>(req("room_id", &DeleteWallFeature::room_id),
                                      dflt_index("feature_idx", &DeleteWallFeature::feature_idx),
                                      dflt("feature_id", &DeleteWallFeature::feature_id));
}
// The optional cill closes the table, so an array must reach it: four elements after the tag, the
// last one null for none.
constexpr auto json_record(const SetCill*) {
  return op_record<SetCill>(req("room_id", &SetCill::room_id),
                            dflt_index("opening_idx", &SetCill::opening_idx),
                            dflt("opening_id", &SetCill::opening_id), opt("cill", &SetCill::cill));
}
constexpr auto json_record(const SetFrameSetback*) {
  return op_record<SetFrameSetback>(
      req("room_id", &SetFrameSetback::room_id), dflt_index("opening_idx", &SetFrameSetback::opening_idx),
      dflt("opening_id", &SetFrameSetback::opening_id), opt("setback_mm", &SetFrameSetback::setback_mm));
}
constexpr auto json_record(const SetFloorType*) {
  return op_record<SetFloorType>(req("room_id", &SetFloorType::room_id),
                                 opt("floor_type", &SetFloorType::floor_type));
}
// The layers member itself is required, so an object that leaves it out fails; the table sets no
// minimum number of layers.
constexpr auto json_record(const SetWallLayers*) {
  return op_record<SetWallLayers>(req("room_id", &SetWallLayers::room_id),
                                  req_index("wall_idx", &SetWallLayers::wall_idx),
                                  req("layers", &SetWallLayers::layers));
}
// The room has one ceiling in this table, so no index is needed, unlike SetWallAdjacency.
constexpr auto json_record(const SetCeilingAdjacency*) {
  return op_record<SetCeilingAdjacency>(req("room_id", &SetCeilingAdjacency::room_id),
                                        opt("adjacency", &SetCeilingAdjacency::adjacency));
}
constexpr auto json_record(const SetCeilingLayers*) {
  return op_record<SetCeilingLayers>(req("room_id", &SetCeilingLayers::room_id),
                                     req("layers", &SetCeilingLayers::layers));
}
constexpr auto json_record(const SetCeilingShape*) {
  return op_record<SetCeilingShape>(req("room_id", &SetCeilingShape::room_id),
                                    opt("shape", &SetCeilingShape::shape));
}
// The opening's own members are read and written through flattened_in, beside room_id. Listing the
// member here as well would ask for a nested object under its name.
constexpr auto json_record(const AddCeilingOpening*) {
  return op_record<AddCeilingOpening>(req("room_id", &AddCeilingOpening::room_id));
}
// Ceiling openings are named by index only, and that index is required; there is no id to fall
// back on as there is for wall openings.
constexpr auto json_record(const DeleteCeilingOpening*) {
  return op_record<DeleteCeilingOpening>(req("room_id", &DeleteCeilingOpening::room_id),
                                         req_index("opening_idx", &DeleteCeilingOpening::opening_idx));
}
// Keyed by building part and not by room, so there is no room_id. The part must be given, while
// roof may be none.
constexpr auto json_record(const SetRoof*) {
  return op_record<SetRoof>(req("part", &SetRoof::part), opt("roof", &SetRoof::roof));
}
// The stamp is left out when nothing of it is known.
constexpr auto json_record(const AttachPhoto*) {
  // An object without geostamp, or an array that ends after media_id, takes the struct's default
  // stamp. The emptiness rule is chained on here because dflt adds only the rule for optionals.
  return op_record<AttachPhoto>(req("room_id", &AttachPhoto::room_id),
                                req("media_id", &AttachPhoto::media_id),
                                dflt("geostamp", &AttachPhoto::geostamp).omit_if_empty());
}
// Both contents are optional, so an object with room_id alone decodes, with neither media nor
// text. An array must hold all three elements, so a text-only note has null between the room and
// the text.
constexpr auto json_record(const AttachNote*) {
  return op_record<AttachNote>(req("room_id", &AttachNote::room_id), opt("media_id", &AttachNote::media_id),
                               opt("text", &AttachNote::text));
}
// No field is required and no room is named, so the tag alone, as an object or as a one-element
// array, is a complete operation with every value at its default.
constexpr auto json_record(const SetHeatDesign*) {
  return op_record<SetHeatDesign>(dflt("external_temp_c", &SetHeatDesign::external_temp_c),
                                  dflt("external_source", &SetHeatDesign::external_source),
                                  dflt("age_band", &SetHeatDesign::age_band));
}
// An array that gives air_changes must hold design_temp_c before it; an object may give either one
// alone.
constexpr auto json_record(const SetRoomHeat*) {
  return op_record<SetRoomHeat>(req("room_id", &SetRoomHeat::room_id),
                                dflt("design_temp_c", &SetRoomHeat::design_temp_c),
                                dflt("air_changes", &SetRoomHeat::air_changes));
}
// The target must be named even when the value is left out, in which case u_value takes the
// struct's default.
constexpr auto json_record(const SetUValue*) {
  return op_record<SetUValue>(req("room_id", &SetUValue::room_id), req("target", &SetUValue::target),
                              dflt("u_value", &SetUValue::u_value));
}
// Flattened in the same way as AddCeilingOpening, with the fixture's members beside room_id.
constexpr auto json_record(const AddFixture*) {
  return op_record<AddFixture>(req("room_id", &AddFixture::room_id));
}
// Several fixtures cannot share one flat object, so they stay nested under a member of their own.
// That also gives this operation an array form, which AddFixture lacks.
constexpr auto json_record(const AddFixtureRun*) {
  return op_record<AddFixtureRun>(req("room_id", &AddFixtureRun::room_id),
                                  req("fixtures", &AddFixtureRun::fixtures));
}
// All seven fields are required, so the box is restated as a whole: moving a fixture still means
// giving its size and rotation. Fixtures are named by id alone, with no index form.
constexpr auto json_record(const SetFixtureBox*) {
  return op_record<SetFixtureBox>(
      req("room_id", &SetFixtureBox::room_id), req("fixture_id", &SetFixtureBox::fixture_id),
      req("x_mm", &SetFixtureBox::x_mm), req("y_mm", &SetFixtureBox::y_mm),
      req("width_mm", &SetFixtureBox::width_mm), req("depth_mm", &SetFixtureBox::depth_mm),
      req("rotation_deg", &SetFixtureBox::rotation_deg));
}
// The height may be left out of an object or off the end of an array and then takes the struct's
// default; fixture_id may not.
constexpr auto json_record(const SetFixtureHeight*) {
  return op_record<SetFixtureHeight>(req("room_id", &SetFixtureHeight::room_id),
                                     req("fixture_id", &SetFixtureHeight::fixture_id),
                                     dflt("height_mm", &SetFixtureHeight::height_mm));
}
constexpr auto json_record(const SetFixtureElevation*) {
  return op_record<SetFixtureElevation>(req("room_id", &SetFixtureElevation::room_id),
                                        req("fixture_id", &SetFixtureElevation::fixture_id),
                                        dflt("elevation_mm", &SetFixtureElevation::elevation_mm));
}
// The kind is required, in contrast to the name below, which may be left out.
constexpr auto json_record(const SetFixtureKind*) {
  return op_record<SetFixtureKind>(req("room_id", &SetFixtureKind::room_id),
                                   req("fixture_id", &SetFixtureKind::fixture_id),
                                   req("kind", &SetFixtureKind::kind));
}
constexpr auto json_record(const SetFixtureName*) {
  return op_record<SetFixtureName>(req("room_id", &SetFixtureName::room_id),
                                   req("fixture_id", &SetFixtureName::fixture_id),
                                   dflt("name", &SetFixtureName::name));
}
// The id is required because nothing else here names the fixture, unlike DeleteOpening with its
// defaulted index and id.
constexpr auto json_record(const DeleteFixture*) {
  return op_record<DeleteFixture>(req("room_id", &DeleteFixture::room_id),
                                  req("fixture_id", &DeleteFixture::fixture_id));
}

}  // namespace planfold::op

namespace planfold::codec_detail {

// No operation has a field named "op" or "at_ms": the tag and the journal's
// time stand beside the fields in one object.
template <std::size_t... I>
constexpr bool op_fields_leave_room(std::index_sequence<I...>) {
  // Generic, because each record table is a type of its own.
  auto clear = [](const auto& table) {
    for (std::string_view name : table.names()) {
      // A field named "op" would be taken for the tag when read, and entry_value writes both keys
      // itself before the fields, so either name would appear twice in one entry.
      if (name == "op" || name == "at_ms") return false;
    }
    return true;
  };
  // Folds over the index pack, so one clash in any table makes the whole result false.
  return (clear(core::json::record_of<OpAt<I>>) && ...);
}
// Evaluated while compiling over indices 0 to op_count - 1, so a field with a reserved name stops
// the build and costs nothing at run time.
static_assert(op_fields_leave_room(std::make_index_sequence<op_count>{}));

}  // namespace planfold::codec_detail
