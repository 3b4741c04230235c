// The records the plan editor sends with its capture, fixture and wall
// commands, and the small enumerations inside them (the walk-round state and
// the hand, side and field words are shared with the capture outcomes). Each
// is read from the command's argument value by its field table: object or
// array form, keys in the argument's sorted order, unknown keys skipped, the
// missing ones taking their defaults. Enumerations accept a word or a one-key object whose value
// is null (an empty object is refused, expecting "unit").
//
// Type names in messages: indices "usize", whole millimetres "i64",
// measurements "f64", as the operation reader names them.
#pragma once

#include <cstdint>
#include <optional>

#include "core/json/record.hpp"
#include "core/json/words.hpp"
#include "planfold/capture.hpp"
#include "planfold/codec/capture_json.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/fixture_aids.hpp"

namespace planfold {

constexpr auto json_words(const SheetMode*) {
  return codec_detail::words_in_order<SheetMode>(sheet_mode_words);
}
constexpr auto json_words(const FixtureAxis*) {
  return core::json::word_table<FixtureAxis>({{FixtureAxis::width, "width"}, {FixtureAxis::depth, "depth"}});
}

constexpr auto json_record(const SheetTurn*) {
  using core::json::field;
  return core::json::record<SheetTurn>("SheetTurn", field("deg", &SheetTurn::deg),
                                       field("flipped", &SheetTurn::flipped).defaulted());
}

constexpr auto json_record(const ShotContext*) {
  using core::json::field;
  using C = ShotContext;
  return core::json::record<C>(
      "ShotContext", field("sheet_mode", &C::sheet_mode), field("editable", &C::editable),
      field("busy", &C::busy), field("covered", &C::covered).defaulted(),
      field("ring_closed", &C::ring_closed).defaulted(),
      field("wall_count", &C::wall_count).as<core::json::Usize>().defaulted(),
      field("selected_wall", &C::selected_wall).as<core::json::OptionalOf<core::json::Usize>>().defaulted(),
      field("selected_wall_mm", &C::selected_wall_mm).defaulted(), field("active_field", &C::active_field),
      field("fixture_field", &C::fixture_field).defaulted());
}

constexpr auto json_record(const ShotRequest*) {
  using core::json::field;
  using R = ShotRequest;
  return core::json::record<R>(
      "ShotRequest", field("metres", &R::metres), field("vertical", &R::vertical).defaulted(),
      field("bearing_deg", &R::bearing_deg).defaulted(), field("screen_side", &R::screen_side).defaulted(),
      field("editor", &R::editor), field("walk", &R::walk).defaulted(),
      field("wall_turns_deg", &R::wall_turns_deg).defaulted(), field("sheet", &R::sheet),
      field("bearings", &R::bearings).defaulted());
}

constexpr auto json_record(const DragPoints*) {
  using core::json::field;
  return core::json::record<DragPoints>("DragPoints", field("from_x", &DragPoints::from_x),
                                        field("from_y", &DragPoints::from_y),
                                        field("to_x", &DragPoints::to_x), field("to_y", &DragPoints::to_y));
}

constexpr auto json_record(const RunRequest*) {
  using core::json::field;
  using R = RunRequest;
  return core::json::record<R>("RunRequest", field("wall_idx", &R::wall_idx).as<core::json::Usize>(),
                               field("length_mm", &R::length_mm), field("unit_width_mm", &R::unit_width_mm),
                               field("kind", &R::kind), field("from_end", &R::from_end),
                               field("id_prefix", &R::id_prefix));
}

}  // namespace planfold
