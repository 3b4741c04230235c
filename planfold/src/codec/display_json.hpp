// The display model as the plan editor receives it: one object per room,
// plan points as [x,y] in metres. A room leaves out "gap_line" while its
// ring is closed, "misclose" without one, and its two areas until the ring
// is closed; a wall stretch without an opening is {"mm":n} alone. The
// five fields of a wall span stand in the opening tick's or emitter
// block's own object.
#pragma once

#include <string>

#include "core/json/flatten.hpp"
#include "core/json/record.hpp"
#include "core/json/shape.hpp"
#include "planfold/clashes.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/display.hpp"
#include "planfold/geometry.hpp"

namespace planfold {

// A point of the plan, [x,y].
struct PlanPointCodec {
  // A Point also has a record table in model_json.hpp, which writes {"x":…,"y":…}. The display
  // wants a pair, so its Point fields must name this codec; x 3.2 and y 1.5 give [3.2,1.5].
  static void write(core::json::Writer& out, const Point& p) {
    out.begin_array();
    out.number(p.x);
    out.number(p.y);
    out.end_array();
  }
  static core::json::Shape shape(core::json::Shapes& /*named*/) {
    using core::json::Shape;
    using core::json::ShapeKind;
    // Both parts are plain numbers, so no named shape is needed and the argument goes unused.
    return Shape{.kind = ShapeKind::pair, .parts = {Shape{.kind = ShapeKind::number}, Shape{.kind = ShapeKind::number}}};
  }
};
using PlanPoints = core::json::ListOf<PlanPointCodec>;

// [[x,y],[x,y]]: from the last outline point back to the first.
struct GapLineCodec {
  // The order matters: neither end is labelled, so the reader tells from and to apart by position
  // alone.
  static void write(core::json::Writer& out, const GapLine& line) {
    out.begin_array();
    PlanPointCodec::write(out, line.from);
    PlanPointCodec::write(out, line.to);
    out.end_array();
  }
  static core::json::Shape shape(core::json::Shapes& named) {
    return core::json::Shape{.kind = core::json::ShapeKind::pair,
                             .parts = {PlanPointCodec::shape(named), PlanPointCodec::shape(named)}};
  }
};

// An item whose `span` fields follow its own.
struct WithSpan {
  // Works for an item type that has a `span` member and a record table without it. If the table
  // listed the span as well, it would be written twice, once nested and once flat.
  template <class Item>
  static void write(core::json::Writer& out, const Item& item) {
    // The braces are written here because write_flattened_members puts out members only; that lets
    // the item's keys and the span's keys share one object.
    out.begin_object();
    core::json::write_flattened_members(out, item, &Item::span);
    out.end_object();
  }
  template <class Item>
  static core::json::Shape shape(core::json::Shapes& named) {
    // Passes the same member pointer as write, so the described object is flat too.
    return core::json::flattened_shape_of(named, &Item::span);
  }
};

constexpr auto json_words(const MiscloseBand*) {
  // Each value stands beside its word, so reordering the enumerators does not shift the words, as
  // it would with a words_in_order table. A new band needs its own pair.
  return core::json::word_table<MiscloseBand>(
      {{MiscloseBand::green, "green"}, {MiscloseBand::amber, "amber"}, {MiscloseBand::red, "red"}});
}

constexpr auto json_record(const Misclose*) {
  using core::json::field;
  // Three figures are left out when they have no value, so the reader must test for the key and
  // not for null. The other keys are in every misclose.
  return core::json::record<Misclose>(
      "Misclose", field("gap_mm", &Misclose::gap_mm),
      field("ratio_denominator", &Misclose::ratio_denominator).omit_if_none(),
      field("within_tolerance", &Misclose::within_tolerance),
      field("can_square_up", &Misclose::can_square_up), field("band", &Misclose::band),
      field("largest_leg_correction_mm", &Misclose::largest_leg_correction_mm).omit_if_none(),
      field("largest_leg_correction_wall", &Misclose::largest_leg_correction_wall).omit_if_none(),
      field("remedy_is_turns", &Misclose::remedy_is_turns));
}

constexpr auto json_record(const OpeningClash*) {
  using core::json::field;
  // Only the later opening is named, by index and by id; the earlier one that it overlaps is not
  // in the clash.
  return core::json::record<OpeningClash>("OpeningClash", field("wall_idx", &OpeningClash::wall_idx),
                                          field("opening_idx", &OpeningClash::opening_idx),
                                          field("opening_id", &OpeningClash::opening_id),
                                          field("overlap_mm", &OpeningClash::overlap_mm));
}

constexpr auto json_record(const WallLabel*) {
  using core::json::field;
  return core::json::record<WallLabel>("WallLabel", field("at", &WallLabel::at).as<PlanPointCodec>(),
                                       field("outward", &WallLabel::outward).as<PlanPointCodec>(),
                                       field("text", &WallLabel::text), field("mm", &WallLabel::mm));
}

constexpr auto json_record(const WallSpan*) {
  using core::json::field;
  // These keys land in the same object as those of a tick or an emitter block, so none may match
  // theirs: a new key called kind or from would appear twice in one object.
  return core::json::record<WallSpan>(
      "WallSpan", field("before_mm", &WallSpan::before_mm), field("width_mm", &WallSpan::width_mm),
      field("after_mm", &WallSpan::after_mm), field("centre_mm", &WallSpan::centre_mm),
      field("outward", &WallSpan::outward).as<PlanPointCodec>());
}

// Without its span: written through WithSpan.
constexpr auto json_record(const OpeningTick*) {
  using core::json::field;
  // style is the one key a tick may lack. In the finished object the span's keys come after these.
  return core::json::record<OpeningTick>(
      "OpeningTick", field("idx", &OpeningTick::idx), field("id", &OpeningTick::id),
      field("wall_idx", &OpeningTick::wall_idx), field("kind", &OpeningTick::kind),
      field("style", &OpeningTick::style).omit_if_none(),
      field("from", &OpeningTick::from).as<PlanPointCodec>(),
      field("to", &OpeningTick::to).as<PlanPointCodec>());
}

// Without its span: written through WithSpan.
constexpr auto json_record(const EmitterBlock*) {
  using core::json::field;
  // Nothing is omitted here, so each emitter block carries the same set of keys.
  return core::json::record<EmitterBlock>(
      "EmitterBlock", field("idx", &EmitterBlock::idx), field("id", &EmitterBlock::id),
      field("wall_idx", &EmitterBlock::wall_idx), field("from", &EmitterBlock::from).as<PlanPointCodec>(),
      field("to", &EmitterBlock::to).as<PlanPointCodec>(), field("kind", &EmitterBlock::kind));
}

constexpr auto json_record(const FeatureLine*) {
  using core::json::field;
  // A feature line has no span and is written straight from this table, so its list in the room
  // does not name WithSpan.
  return core::json::record<FeatureLine>(
      "FeatureLine", field("idx", &FeatureLine::idx), field("id", &FeatureLine::id),
      field("wall_idx", &FeatureLine::wall_idx), field("kind", &FeatureLine::kind),
      field("from", &FeatureLine::from).as<PlanPointCodec>(),
      field("to", &FeatureLine::to).as<PlanPointCodec>(), field("depth_mm", &FeatureLine::depth_mm));
}

constexpr auto json_record(const DimStop*) {
  using core::json::field;
  return core::json::record<DimStop>("DimStop", field("at", &DimStop::at).as<PlanPointCodec>(),
                                     field("mm", &DimStop::mm));
}

constexpr auto json_record(const DimSpan*) {
  using core::json::field;
  // Index and id are left out separately, each by its own value, so whoever fills a span must set
  // both or neither. Index 0 is a value and is kept, as in
  // {"mm":900,"opening_idx":0,"opening_id":"a"}.
  return core::json::record<DimSpan>("DimSpan", field("mm", &DimSpan::mm),
                                     field("opening_idx", &DimSpan::opening_idx).omit_if_none(),
                                     field("opening_id", &DimSpan::opening_id).omit_if_none());
}

constexpr auto json_record(const WallDim*) {
  using core::json::field;
  // A span carries a length but no position; the positions are in stops, so the reader needs both
  // lists.
  return core::json::record<WallDim>("WallDim", field("wall_idx", &WallDim::wall_idx),
                                     field("outward", &WallDim::outward).as<PlanPointCodec>(),
                                     field("stops", &WallDim::stops), field("spans", &WallDim::spans));
}

constexpr auto json_record(const FixtureDisplay*) {
  using core::json::field;
  using Item = FixtureDisplay;
  // height_mm and elevation_mm each go with a stated flag, and no key of this table is left out.
  // The outline is a list of pairs, not of point objects.
  return core::json::record<Item>(
      "FixtureDisplay", field("fixture_id", &Item::fixture_id), field("kind", &Item::kind),
      field("title", &Item::title), field("outline", &Item::outline).as<PlanPoints>(),
      field("centre", &Item::centre).as<PlanPointCodec>(),
      field("label_at", &Item::label_at).as<PlanPointCodec>(), field("label_deg", &Item::label_deg),
      field("width_mm", &Item::width_mm), field("depth_mm", &Item::depth_mm),
      field("height_mm", &Item::height_mm), field("height_stated", &Item::height_stated),
      field("elevation_mm", &Item::elevation_mm), field("elevation_stated", &Item::elevation_stated),
      field("rotation_deg", &Item::rotation_deg), field("dashed", &Item::dashed),
      field("against_wall", &Item::against_wall));
}

constexpr auto json_record(const RoomDisplay*) {
  using core::json::field;
  using core::json::ListOf;
  using core::json::OptionalOf;
  using Room = RoomDisplay;
  // Inside this function Room means RoomDisplay, not the survey model's Room. OptionalOf handles
  // the missing gap line and omit_if_none drops its key; without the latter the key would stay.
  // Ticks and emitter blocks must name WithSpan, since their own tables lack the span and it would
  // be lost without an error. The lists have no omit rule, so an empty one keeps its key.
  return core::json::record<Room>(
      "RoomDisplay", field("room_id", &Room::room_id), field("name", &Room::name),
      field("closed", &Room::closed), field("placed", &Room::placed),
      field("outline", &Room::outline).as<PlanPoints>(),
      field("gap_line", &Room::gap_line).as<OptionalOf<GapLineCodec>>().omit_if_none(),
      field("misclose", &Room::misclose).omit_if_none(), field("opening_clashes", &Room::opening_clashes),
      field("wall_labels", &Room::wall_labels),
      field("opening_ticks", &Room::opening_ticks).as<ListOf<WithSpan>>(),
      field("wall_dims", &Room::wall_dims),
      field("emitter_blocks", &Room::emitter_blocks).as<ListOf<WithSpan>>(),
      field("wall_features", &Room::wall_features), field("fixtures", &Room::fixtures),
      field("area_m2", &Room::area_m2).omit_if_none(),
      field("as_drawn_area_m2", &Room::as_drawn_area_m2).omit_if_none(), field("storey", &Room::storey),
      field("building_part", &Room::building_part));
}

// The "display" of the survey view: {"rooms":[…]}.
struct DisplayModelCodec {
  // The display model is itself the list; the object around it exists only in the JSON. A plan
  // with no rooms gives {"rooms":[]}.
  static void write(core::json::Writer& out, const DisplayModel& rooms) {
    out.begin_object();
    out.key("rooms");
    core::json::write(out, rooms);
    out.end_object();
  }
  static core::json::Shape shape(core::json::Shapes& named) {
    // The wrapper is described by hand: the key here and the one in write are two separate
    // literals and have to match.
    return core::json::Shape{.kind = core::json::ShapeKind::object,
                             .fields = {{.name = "rooms", .shape = core::json::shape_of<DisplayModel>(named)}}};
  }
};

}  // namespace planfold
