// The survey model as the page receives it (the "model" of the survey view):
// written, never read back, since the model is always rebuilt from the
// journal. Every key is written and an absent value is null, except that a
// wall leaves out "remeasured_by" while it is empty and a geostamp holds only
// the fields it has. Roof entries are flat: "building_part", then the roof's
// own keys.
//
// The nested records that operations also carry (layers, cills, U-values,
// ceiling shapes and openings, fixtures, roofs) have a second table here,
// since the journal leaves their absent members out.
#pragma once

#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/shape.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/model.hpp"

namespace planfold {

namespace model_form {

using core::json::By;
using core::json::field;
using core::json::ListOf;
using core::json::OptionalOf;

// These tables are named objects and not json_record overloads, because these types already have
// the journal's table. By takes one as a template argument, so it needs static storage. A field
// that leaves out .as<…> would go by the journal's table and lose its null keys.
inline constexpr auto layer = core::json::record<Layer>(
    "Layer", field("material", &Layer::material), field("thickness_mm", &Layer::thickness_mm),
    field("proposed", &Layer::proposed), field("note", &Layer::note),
    field("framing_fraction", &Layer::framing_fraction));
using Layers = ListOf<By<layer>>;

// Walls, openings, ceilings and floors share this form. No U-value at all gives null for the
// whole, while one without a preset still has the preset key.
inline constexpr auto u_value =
    core::json::record<UValue>("UValue", field("w_m2k", &UValue::w_m2k), field("preset", &UValue::preset));
using OptionalUValue = OptionalOf<By<u_value>>;

// An opening without a cill and a cill without details look different: the first is null, the
// second an object with all three keys.
inline constexpr auto cill =
    core::json::record<Cill>("Cill", field("projection_mm", &Cill::projection_mm),
                             field("overhang_mm", &Cill::overhang_mm), field("material", &Cill::material));

// slope_wall_idxs names its own codec; the other three fields go by their type.
inline constexpr auto ceiling_shape = core::json::record<CeilingShape>(
    "CeilingShape", field("kind", &CeilingShape::kind),
    field("eaves_height_mm", &CeilingShape::eaves_height_mm),
    field("flat_width_mm", &CeilingShape::flat_width_mm),
    field("slope_wall_idxs", &CeilingShape::slope_wall_idxs).as<IndexList>());

inline constexpr auto ceiling_opening = core::json::record<CeilingOpening>(
    "CeilingOpening", field("kind", &CeilingOpening::kind), field("width_mm", &CeilingOpening::width_mm),
    field("height_mm", &CeilingOpening::height_mm), field("note", &CeilingOpening::note));

// x_mm and y_mm are in millimetres, while the display sends a fixture's outline and centre in
// metres, so the two cannot be compared without converting.
inline constexpr auto fixture = core::json::record<Fixture>(
    "Fixture", field("fixture_id", &Fixture::fixture_id), field("kind", &Fixture::kind),
    field("name", &Fixture::name), field("x_mm", &Fixture::x_mm), field("y_mm", &Fixture::y_mm),
    field("width_mm", &Fixture::width_mm), field("depth_mm", &Fixture::depth_mm),
    field("rotation_deg", &Fixture::rotation_deg), field("height_mm", &Fixture::height_mm),
    field("elevation_mm", &Fixture::elevation_mm));

// The key is "void" but the member is void_, since void is a C++ keyword. No key here may be
// called building_part: RoofEntryCodec writes these keys into an object that already has it.
inline constexpr auto roof = core::json::record<Roof>(
    "Roof", field("structure", &Roof::structure), field("covering", &Roof::covering),
    field("underlay", &Roof::underlay), field("shape", &Roof::shape), field("pitch_deg", &Roof::pitch_deg),
    field("void", &Roof::void_), field("access", &Roof::access), field("insulation_at", &Roof::insulation_at),
    field("insulation_mm", &Roof::insulation_mm), field("note", &Roof::note));

// A roof entry: its building part, then the roof's keys in the same object.
struct RoofEntryCodec {
  static void write(core::json::Writer& out, const RoofEntry& entry) {
    out.begin_object();
    out.key("building_part");
    // Converted to 64 unsigned bits for the writer; a part number of 0 or more keeps its value.
    out.integer(static_cast<std::uint64_t>(entry.building_part));
    // The table is passed by name. The form without it, as TaggedCodec uses, would pick the table
    // by type, which is the journal's, and leave absent roof members out.
    core::json::write_members(out, entry.roof, roof);
    out.end_object();
  }
  static core::json::Shape shape(core::json::Shapes& named) {
    // Only the address counts: it is the key handed over with the shape's name. A static has one
    // address for the whole run, where a plain local's could change from call to call; the 0 means
    // nothing.
    static constexpr char identity = 0;
    core::json::Shape out{.kind = core::json::ShapeKind::record};
    // The fields are built inside the callback, from the Shapes passed to it; out itself holds
    // only the kind and the name.
    out.name = named.name_of(&identity, "RoofEntry", [](core::json::Shapes& more) {
      std::vector<core::json::FieldShape> fields{
          {.name = "building_part", .shape = core::json::Shape{.kind = core::json::ShapeKind::number}}};
      // Comes after building_part, as in write, and draws on the same roof table, so a key added
      // to roof appears in the shape and in the text together.
      for (auto& own : core::json::fields_shape_of(more, roof)) fields.push_back(std::move(own));
      return fields;
    });
    return out;
  }
};

}  // namespace model_form

constexpr auto json_record(const Point*) {
  using core::json::field;
  // The model writes a point as an object with x and y, while the display's PlanPointCodec writes
  // the same type as a bare pair.
  return core::json::record<Point>("Point", field("x", &Point::x), field("y", &Point::y));
}

constexpr auto json_record(const Placement*) {
  using core::json::field;
  // The shift is in metres, as the _m keys say, while the wall lengths of the same room are in mm.
  return core::json::record<Placement>("Placement", field("rotation_deg", &Placement::rotation_deg),
                                       field("tx_m", &Placement::tx_m), field("ty_m", &Placement::ty_m));
}

constexpr auto json_record(const Wall*) {
  using core::json::field;
  // omit_if_empty tests for an empty value, not an absent one, and this is the only field in the
  // header that uses it. layers and u_value must name their codecs to get the form that keeps null
  // keys.
  return core::json::record<Wall>(
      "Wall", field("length_mm", &Wall::length_mm), field("turn_deg", &Wall::turn_deg),
      field("source", &Wall::source), field("reading", &Wall::reading),
      field("remeasured_by", &Wall::remeasured_by).omit_if_empty(),
      field("thickness_mm", &Wall::thickness_mm), field("adjacency", &Wall::adjacency),
      field("layers", &Wall::layers).as<model_form::Layers>(),
      field("u_value", &Wall::u_value).as<model_form::OptionalUValue>());
}

constexpr auto json_record(const RingClosure*) {
  using core::json::field;
  return core::json::record<RingClosure>(
      "RingClosure", field("method", &RingClosure::method), field("vertices", &RingClosure::vertices),
      field("stated_m", &RingClosure::stated_m), field("reversed", &RingClosure::reversed));
}

constexpr auto json_record(const Opening*) {
  using core::json::field;
  // OptionalOf covers a missing cill and By picks the table above; without By the journal's form
  // would come through.
  return core::json::record<Opening>(
      "Opening", field("id", &Opening::id), field("wall_idx", &Opening::wall_idx),
      field("kind", &Opening::kind), field("offset_mm", &Opening::offset_mm),
      field("width_mm", &Opening::width_mm), field("sill_mm", &Opening::sill_mm),
      field("head_mm", &Opening::head_mm), field("style", &Opening::style),
      field("cill", &Opening::cill).as<core::json::OptionalOf<core::json::By<model_form::cill>>>(),
      field("frame_setback_mm", &Opening::frame_setback_mm),
      field("u_value", &Opening::u_value).as<model_form::OptionalUValue>());
}

constexpr auto json_record(const Emitter*) {
  using core::json::field;
  return core::json::record<Emitter>(
      "Emitter", field("id", &Emitter::id), field("wall_idx", &Emitter::wall_idx),
      field("offset_mm", &Emitter::offset_mm), field("kind", &Emitter::kind),
      field("width_mm", &Emitter::width_mm), field("height_mm", &Emitter::height_mm),
      field("mount_mm", &Emitter::mount_mm));
}

constexpr auto json_record(const Photo*) {
  using core::json::field;
  return core::json::record<Photo>("Photo", field("media_id", &Photo::media_id),
                                   field("geostamp", &Photo::geostamp));
}

constexpr auto json_record(const Note*) {
  using core::json::field;
  return core::json::record<Note>("Note", field("media_id", &Note::media_id), field("text", &Note::text));
}

constexpr auto json_record(const WallFeature*) {
  using core::json::field;
  return core::json::record<WallFeature>(
      "WallFeature", field("id", &WallFeature::id), field("wall_idx", &WallFeature::wall_idx),
      field("kind", &WallFeature::kind), field("offset_mm", &WallFeature::offset_mm),
      field("width_mm", &WallFeature::width_mm), field("depth_mm", &WallFeature::depth_mm));
}

constexpr auto json_record(const Room*) {
  using core::json::By;
  using core::json::field;
  using core::json::ListOf;
  using core::json::OptionalOf;
  // Six fields name codecs because their types also go into the journal; a new field of such a
  // type needs the same. Plain fields such as walls and openings go by the table of their type.
  // Nothing is omitted at this level, so a room without a ceiling shape still has that key.
  return core::json::record<Room>(
      "Room", field("id", &Room::id), field("name", &Room::name), field("room_type", &Room::room_type),
      field("ceiling_mm", &Room::ceiling_mm), field("wall_thickness_mm", &Room::wall_thickness_mm),
      field("walls", &Room::walls), field("closed", &Room::closed), field("openings", &Room::openings),
      field("emitters", &Room::emitters), field("photos", &Room::photos), field("notes", &Room::notes),
      field("placement", &Room::placement), field("storey", &Room::storey),
      field("floor_buildup_mm", &Room::floor_buildup_mm), field("building_part", &Room::building_part),
      field("features", &Room::features), field("ceiling_adjacency", &Room::ceiling_adjacency),
      field("ceiling_layers", &Room::ceiling_layers).as<model_form::Layers>(),
      field("ceiling_shape", &Room::ceiling_shape).as<OptionalOf<By<model_form::ceiling_shape>>>(),
      field("ceiling_openings", &Room::ceiling_openings).as<ListOf<By<model_form::ceiling_opening>>>(),
      field("floor_type", &Room::floor_type),
      field("ceiling_u", &Room::ceiling_u).as<model_form::OptionalUValue>(),
      field("floor_u", &Room::floor_u).as<model_form::OptionalUValue>(),
      field("design_temp_c", &Room::design_temp_c), field("air_changes", &Room::air_changes),
      field("fixtures", &Room::fixtures).as<ListOf<By<model_form::fixture>>>());
}

constexpr auto json_record(const HeatDesign*) {
  using core::json::field;
  return core::json::record<HeatDesign>("HeatDesign", field("external_temp_c", &HeatDesign::external_temp_c),
                                        field("external_source", &HeatDesign::external_source),
                                        field("age_band", &HeatDesign::age_band));
}

constexpr auto json_record(const SurveyModel*) {
  using core::json::field;
  // RoofEntry has a codec in place of a record table, so roofs must name it, while rooms and heat
  // go by type.
  return core::json::record<SurveyModel>(
      "SurveyModel", field("rooms", &SurveyModel::rooms),
      field("roofs", &SurveyModel::roofs).as<core::json::ListOf<model_form::RoofEntryCodec>>(),
      field("heat", &SurveyModel::heat));
}

// The compact text of the model.
std::string model_json(const SurveyModel& model);

}  // namespace planfold
