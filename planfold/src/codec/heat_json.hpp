// The heat-loss report and each room's fabric elements as the page receives
// them (the "heat" of the survey view and the "elements" of its room
// extras). Every key is written, an absent value as null, except a heat
// line's "opening_kind", which only opening lines carry.
#pragma once

#include "core/json/record.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/elements.hpp"
#include "planfold/facing.hpp"
#include "planfold/heat.hpp"

namespace planfold {

constexpr auto json_words(const HeatStatus*) {
  // Needs one word per enumerator in declaration order, as do the three tables below; a word
  // inserted in the middle shifts the meaning of those after it.
  return codec_detail::words_in_order<HeatStatus>(heat_status_words);
}
constexpr auto json_words(const FigureBasis*) {
  return codec_detail::words_in_order<FigureBasis>(figure_basis_words);
}
constexpr auto json_words(const HeightBasis*) {
  return codec_detail::words_in_order<HeightBasis>(height_basis_words);
}
constexpr auto json_words(const FacingSource*) {
  return codec_detail::words_in_order<FacingSource>(facing_source_words);
}

constexpr auto json_record(const Facing*) {
  using core::json::field;
  // The value goes with the word for its source, so a facing is an object and not a bare value.
  return core::json::record<Facing>("Facing", field("value", &Facing::value),
                                    field("source", &Facing::source));
}

constexpr auto json_record(const Figure*) {
  using core::json::field;
  // A member of this type is {"value":…,"basis":…} in the JSON. Changing a plain number to a
  // Figure, or back, therefore changes what the page must read.
  return core::json::record<Figure>("Figure", field("value", &Figure::value), field("basis", &Figure::basis));
}

constexpr auto json_record(const HeatLine*) {
  using core::json::field;
  // opening_kind is the only field with omit_if_none; the other seven keep their keys, so they can
  // be read the same way on every line. watts is written as it stands in the line and is not
  // multiplied out here from area, U-value and temperature difference.
  return core::json::record<HeatLine>("HeatLine", field("target", &HeatLine::target),
                                      field("opening_kind", &HeatLine::opening_kind).omit_if_none(),
                                      field("area_m2", &HeatLine::area_m2), field("faces", &HeatLine::faces),
                                      field("u_value", &HeatLine::u_value),
                                      field("delta_t", &HeatLine::delta_t), field("watts", &HeatLine::watts),
                                      field("status", &HeatLine::status));
}

constexpr auto json_record(const RoomHeat*) {
  using core::json::field;
  // The sums are copied, not formed here, so fabric_w, ventilation_w and total_w must be settled
  // before the room is written.
  return core::json::record<RoomHeat>(
      "RoomHeat", field("room_id", &RoomHeat::room_id), field("name", &RoomHeat::name),
      field("design_temp_c", &RoomHeat::design_temp_c), field("air_changes", &RoomHeat::air_changes),
      field("floor_m2", &RoomHeat::floor_m2), field("volume_m3", &RoomHeat::volume_m3),
      field("lines", &RoomHeat::lines), field("fabric_w", &RoomHeat::fabric_w),
      field("ventilation_w", &RoomHeat::ventilation_w), field("total_w", &RoomHeat::total_w),
      field("w_per_m2", &RoomHeat::w_per_m2), field("complete", &RoomHeat::complete),
      field("notes", &RoomHeat::notes));
}

constexpr auto json_record(const HeatReport*) {
  using core::json::field;
  // total_w and complete occur both here and in each room under the same names. They do not clash,
  // as each room is an object of its own.
  return core::json::record<HeatReport>(
      "HeatReport", field("external_temp_c", &HeatReport::external_temp_c),
      field("external_source", &HeatReport::external_source), field("age_band", &HeatReport::age_band),
      field("adjoining_dwelling_c", &HeatReport::adjoining_dwelling_c), field("rooms", &HeatReport::rooms),
      field("total_w", &HeatReport::total_w), field("complete", &HeatReport::complete));
}

constexpr auto json_record(const WallElement*) {
  using core::json::field;
  // Gross, openings and net area are three stored values that this table only copies. A change to
  // one must be carried through to the others before the room is written.
  return core::json::record<WallElement>(
      "WallElement", field("wall_idx", &WallElement::wall_idx), field("length_mm", &WallElement::length_mm),
      field("height_mm", &WallElement::height_mm), field("basis", &WallElement::basis),
      field("gross_m2", &WallElement::gross_m2), field("openings_m2", &WallElement::openings_m2),
      field("net_m2", &WallElement::net_m2), field("faces", &WallElement::faces));
}

constexpr auto json_record(const OpeningElement*) {
  using core::json::field;
  // kind has no omit_if_none, unlike opening_kind of a heat line, because an opening element
  // stands for an opening in every case.
  return core::json::record<OpeningElement>(
      "OpeningElement", field("opening_idx", &OpeningElement::opening_idx),
      field("wall_idx", &OpeningElement::wall_idx), field("kind", &OpeningElement::kind),
      field("area_m2", &OpeningElement::area_m2));
}

constexpr auto json_record(const CeilingElement*) {
  using core::json::field;
  // Sloping and flat areas are sent beside total_m2, and openings_m2 beside net_m2, all as stored;
  // plan_m2 is a figure of its own and not the total.
  return core::json::record<CeilingElement>(
      "CeilingElement", field("plan_m2", &CeilingElement::plan_m2),
      field("sloping_m2", &CeilingElement::sloping_m2), field("flat_m2", &CeilingElement::flat_m2),
      field("total_m2", &CeilingElement::total_m2), field("openings_m2", &CeilingElement::openings_m2),
      field("net_m2", &CeilingElement::net_m2), field("dormers", &CeilingElement::dormers),
      field("complete", &CeilingElement::complete), field("faces", &CeilingElement::faces));
}

constexpr auto json_record(const RoomElements*) {
  using core::json::field;
  // Walls, openings and the ceiling go by the tables of their types. The floor has no element
  // record, only its area in floor_m2.
  return core::json::record<RoomElements>(
      "RoomElements", field("room_id", &RoomElements::room_id), field("walls", &RoomElements::walls),
      field("openings", &RoomElements::openings), field("ceiling", &RoomElements::ceiling),
      field("floor_m2", &RoomElements::floor_m2), field("volume_m3", &RoomElements::volume_m3),
      field("complete", &RoomElements::complete));
}

}  // namespace planfold
