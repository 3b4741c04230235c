// The operation decoder against a table of inputs: each JSON value gives one
// operation or exactly one message.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/json/reader.hpp"
#include "planfold/codec/op_codec.hpp"

namespace planfold {
namespace {

using Want = std::variant<Op, std::string_view>;

// One row of the table: the text to decode, what must come of it, and where it is said to come
// from. Rows list their values by position, so the order of these members is the order used in the
// rows. The source comes last because it has a default, which lets rows for the interface leave it
// out.
struct Case {
  // Any JSON value may stand here, not just an object. Rows with `null`, `true`, `5` or a bare
  // string check that a wrong type at the top gives a message naming the type it found. It is a
  // view of a string literal, so the text lasts as long as the table does.
  std::string_view json;
  // The alternative held here decides which branch of the test runs: an `op::` value in a row
  // turns into an `Op`, a string literal into the message. A row with several faults still names
  // one message and so fixes which fault is reported. `set_name` with `room_id` 5 and `name` 7
  // must complain about the 7, and `set_wall_turn` with `wall_idx` -1 and `turn_deg` true about
  // the true, but `add_fixture` with `room_id` 5 and `x_mm` true about the 5.
  Want want;
  // Decides how the tag may be written. From the interface `"op":37` is refused, for only a word
  // will do; from the journal the same 37 means `set_roof`. The index must be a whole number from
  // 0 to 50: 51 is out of range, and -1 and `37.0` are refused as the wrong type. Moving
  // `set_roof` to another index would therefore break these rows, and entries stored with 37 would
  // decode as something else.
  OpSource source = OpSource::interface;
};

// What an index holds when the JSON gives none. Openings, emitters and wall features can be named
// by id too, so `{"op":"delete_opening","room_id":"r1","opening_id":"o1"}` decodes to `none` and
// `o1`. Leaving out both is accepted by the decoder as well, with `none` and no id. A null index
// is another matter: it is refused with `expected usize`, because the field has a default for
// absence but is not optional.
constexpr Index none = no_index;

// Builds the second half of the unknown-word message from `op_names`, so the test needs no copy of
// the long list. Two names `a` and `b` would give "one of `a`, `b`". The order is that of the
// array, and the back-quotes are part of the message.
std::string all_words() {
  std::string list = "one of ";
  for (std::size_t i = 0; i < op_names.size(); ++i) {
    // The separator goes in front of each name but the first, so no comma leads or trails the
    // list.
    if (i) list += ", ";
    list += "`" + std::string(op_names[i]) + "`";
  }
  return list;
}

// The fixture expected by several rows that write it in two forms: as fields directly beside
// `room_id` in `add_fixture`, and as `["f1","bath",null,0,0,1700,750]` in `add_fixture_run`. The
// null there takes the place of the name, which is unset here, and the three values after the
// depth may be left off because they have defaults. A number changed here must be changed in those
// rows too.
const Fixture kBath{
    .fixture_id = "f1", .kind = "bath", .x_mm = 0, .y_mm = 0, .width_mm = 1700, .depth_mm = 750};

// Each operation can be written as an object or as a sequence that starts with the tag, but
// `add_fixture` and `add_ceiling_opening` take the object form only. Absence and null differ. An
// optional field accepts both in an object, so `source` may be null in `set_wall_length`; a field
// with a plain default may be absent but not null, so the same null is refused in `add_wall`. In a
// sequence an optional field needs its null written out: `["attach_note","r1"]` is too short,
// `["attach_note","r1",null,null]` is not.
const Case kCases[] = {
    // The tag.
    {R"({"op":"set_name","room_id":"r1","name":"Kitchen"})", op::SetName{"r1", "Kitchen"}},
    {R"(["set_name","r1","Kitchen"])", op::SetName{"r1", "Kitchen"}},
    {R"({"room_id":"r1","op":"set_name","name":"Kitchen"})", op::SetName{"r1", "Kitchen"}},
    {R"({})", "missing field `op`"},
    {R"([])", "missing field `op`"},
    {R"({"Op":"set_name"})", "missing field `op`"},
    {R"({"op":1})", "invalid type: integer `1`, expected variant identifier"},
    {R"({"op":null})", "invalid type: null, expected variant identifier"},
    {R"([1,"r1"])", "invalid type: integer `1`, expected variant identifier"},
    {R"({"op":{"op":"set_roof"}})", "invalid type: map, expected variant identifier"},
    {R"("set_name")", R"(invalid type: string "set_name", expected internally tagged enum Op)"},
    {R"(null)", "invalid type: null, expected internally tagged enum Op"},
    {R"(true)", "invalid type: boolean `true`, expected internally tagged enum Op"},
    {R"(2.5)", "invalid type: floating point `2.5`, expected internally tagged enum Op"},
    {R"(5)", "invalid type: integer `5`, expected internally tagged enum Op"},
    {R"({"op":37,"part":1})", "invalid type: integer `37`, expected variant identifier"},
    // A stored entry: the tag may be the variant index, and "at_ms" is no field.
    {R"({"at_ms":5,"op":"set_roof","part":1})", op::SetRoof{.part = 1}, OpSource::journal},
    {R"({"at_ms":5,"op":37,"part":1})", op::SetRoof{.part = 1}, OpSource::journal},
    {R"({"at_ms":5,"op":51,"part":1})", "invalid value: integer `51`, expected variant index 0 <= i < 51",
     OpSource::journal},
    {R"({"at_ms":5,"op":-1})", "invalid type: integer `-1`, expected variant identifier", OpSource::journal},
    {R"({"at_ms":5,"op":37.0})", "invalid type: floating point `37.0`, expected variant identifier",
     OpSource::journal},
    {R"({"at_ms":5,"part":1})", "missing field `op`", OpSource::journal},
    {R"({"at_ms":5,"op":"set_roof"})", "missing field `part`", OpSource::journal},
    {R"({"at_ms":5,"op":"set_heat_design","x":1})", op::SetHeatDesign{}, OpSource::journal},
    {R"({"at_ms":5,"op":"add_fixture","room_id":"r1","fixture_id":"f1","kind":"bath","x_mm":0,"y_mm":0,"width_mm":1700,"depth_mm":750})",
     op::AddFixture{"r1", kBath}, OpSource::journal},

    // Field names: exact, unknown keys skipped unread.
    {R"({"op":"set_name","roomId":"r1","name":"K"})", "missing field `room_id`"},
    {R"({"op":"set_name","room_id":"r1","name":"K","colour":[1,{"a":null}]})", op::SetName{"r1", "K"}},
    {R"({"op":"set_name","room_id":5,"name":7})", "invalid type: integer `7`, expected a string"},
    {R"({"op":"set_name","room_id":"r1","name":null})", "invalid type: null, expected a string"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":3000,"turn_deg":90,"source":"keypad","Reading":"x"})",
     op::AddWall{"r1", 3000, 90.0}},
    {R"({"op":"set_wall_adjacency","room_id":"r1","wall_idx":0,"adjacency ":"party"})",
     op::SetWallAdjacency{"r1", 0, std::nullopt}},
    {R"({"op":"set_heat_design","room_id":"r1"})", op::SetHeatDesign{}},
    {R"({"op":"set_roof","room_id":"r1","part":1})", op::SetRoof{.part = 1}},
    {R"({"op":"set_wall_length","room_id":"r1","wall_idx":2,"length_mm":2500,"turn_deg":"not a number"})",
     op::SetWallLength{"r1", 2, 2500}},
    {R"({"op":"delete_wall","room_id":"r1","wall_idx":3,"note":{"any":[1,2]}})", op::DeleteWall{"r1", 3}},
    {R"({"op":"start_room","Room_id":"r1","name":"Hall"})", "missing field `room_id`"},

    // Sequence form: too short at the first required field, too long after.
    {R"(["set_name","r1"])", "invalid length 1, expected struct variant Op::SetName with 2 elements"},
    {R"(["set_name"])", "invalid length 0, expected struct variant Op::SetName with 2 elements"},
    {R"(["set_name","r1","K","x"])", "invalid length 3, expected 2 elements in sequence"},
    {R"(["start_room","r1","Hall","x"])", "invalid length 3, expected 2 elements in sequence"},
    {R"(["start_room"])", "invalid length 0, expected struct variant Op::StartRoom with 2 elements"},
    {R"(["add_wall","r1",2400,90])", op::AddWall{"r1", 2400, 90.0}},
    {R"(["add_wall","r1",2400])", "invalid length 2, expected struct variant Op::AddWall with 5 elements"},
    {R"(["add_wall","r1",2400,90,"disto","Hall",0])", "invalid length 6, expected 5 elements in sequence"},
    {R"(["delete_wall","r1",-1,5])", "invalid value: integer `-1`, expected usize"},
    {R"(["set_opening_width","r1"])",
     "invalid length 3, expected struct variant Op::SetOpeningWidth with 4 elements"},
    {R"(["set_opening_width","r1",2])",
     "invalid length 3, expected struct variant Op::SetOpeningWidth with 4 elements"},
    {R"(["add_opening","r1",0,"door",null,900,0,2100])",
     op::AddOpening{.room_id = "r1", .width_mm = 900, .head_mm = 2100}},
    {R"(["add_opening","r1",0,"door",900,0,2100])",
     "invalid length 6, expected struct variant Op::AddOpening with 9 elements"},
    {R"(["set_opening_offset","r1",1,"o1"])",
     "invalid length 3, expected struct variant Op::SetOpeningOffset with 4 elements"},
    {R"(["set_opening_offset","r1",1,"o1",null])", op::SetOpeningOffset{"r1", 1, "o1", std::nullopt}},

    // Rooms, walls and openings.
    {R"({"op":"add_wall","room_id":"r1","length_mm":2400,"turn_deg":90})", op::AddWall{"r1", 2400, 90.0}},
    {R"({"op":"add_wall","room_id":"r1","length_mm":2.0,"turn_deg":90})",
     "invalid type: floating point `2.0`, expected i64"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":9223372036854775808,"turn_deg":90})",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":1e16,"turn_deg":90})",
     "invalid type: floating point `1e+16`, expected i64"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":-0,"turn_deg":90})",
     "invalid type: floating point `-0.0`, expected i64"},
    {R"({"op":"add_wall","room_id":"r1"})", "missing field `length_mm`"},
    {R"({"op":"add_wall","length_mm":1,"turn_deg":0})", "missing field `room_id`"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":1,"turn_deg":0,"source":null})",
     "invalid type: null, expected string or map"},
    {R"({"op":"add_wall","room_id":"r1","length_mm":1,"turn_deg":0,"source":{"disto":{}},"reading":null})",
     op::AddWall{"r1", 1, 0.0, MeasureSource::disto}},
    {R"({"op":"set_wall_length","room_id":"r1","wall_idx":0,"length_mm":1,"source":null,"reading":null})",
     op::SetWallLength{"r1", 0, 1}},
    {R"({"op":"set_wall_length","room_id":"r1","wall_idx":0,"length_mm":1,"source":"disto","reading":"d1"})",
     op::SetWallLength{"r1", 0, 1, MeasureSource::disto, "d1"}},
    {R"({"op":"set_wall_turn","wall_idx":-1,"turn_deg":true,"room_id":"r1"})",
     "invalid type: boolean `true`, expected f64"},
    {R"({"op":"set_wall_turn","room_id":"r1","wall_idx":0,"turn_deg":null})",
     "invalid type: null, expected f64"},
    {R"({"op":"delete_wall","room_id":"r1","wall_idx":-1})", "invalid value: integer `-1`, expected usize"},
    {R"({"op":"delete_wall","room_id":"r1","wall_idx":1.0})",
     "invalid type: floating point `1.0`, expected usize"},
    {R"({"op":"delete_wall","room_id":"r1","wall_idx":18446744073709551615})",
     op::DeleteWall{"r1", std::numeric_limits<Index>::max()}},
    {R"({"op":"close_ring","room_id":"r1"})", "missing field `method`"},
    {R"({"op":"close_ring","room_id":"r1","method":"closing_run"})",
     op::CloseRing{"r1", CloseMethod::closing_run}},
    {R"({"op":"close_ring","room_id":"r1","method":null})", "invalid type: null, expected string or map"},
    {R"({"op":"close_ring","room_id":"r1","method":"Snap"})",
     "unknown variant `Snap`, expected one of `snap`, `closing_run`, `bowditch`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"width_mm":900,"sill_mm":0,"head_mm":2100})",
     "missing field `kind`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":"door","width_mm":900,"sill_mm":0,"head_mm":2100})",
     op::AddOpening{.room_id = "r1", .width_mm = 900, .head_mm = 2100}},
    {R"({"op":"add_opening","room_id":7,"wall_idx":0,"kind":"arch","width_mm":900,"sill_mm":0,"head_mm":2100})",
     "unknown variant `arch`, expected one of `door`, `window`, `passage`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":"Door","width_mm":9,"sill_mm":0,"head_mm":1})",
     "unknown variant `Door`, expected one of `door`, `window`, `passage`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":" door","width_mm":9,"sill_mm":0,"head_mm":1})",
     "unknown variant ` door`, expected one of `door`, `window`, `passage`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"window":null},"width_mm":9,"sill_mm":0,"head_mm":1})",
     op::AddOpening{.room_id = "r1", .kind = OpeningKind::window, .width_mm = 9, .head_mm = 1}},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"window":{}},"width_mm":9,"sill_mm":0,"head_mm":1})",
     op::AddOpening{.room_id = "r1", .kind = OpeningKind::window, .width_mm = 9, .head_mm = 1}},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"window":0},"width_mm":9,"sill_mm":0,"head_mm":1})",
     "invalid type: integer `0`, expected unit"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"window":[]},"width_mm":9,"sill_mm":0,"head_mm":1})",
     "invalid type: sequence, expected unit"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{},"width_mm":9,"sill_mm":0,"head_mm":1})",
     "invalid value: map, expected map with a single key"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"door":null,"window":null},"width_mm":9,"sill_mm":0,"head_mm":1})",
     "invalid value: map, expected map with a single key"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":{"porch":5},"width_mm":9,"sill_mm":0,"head_mm":1})",
     "unknown variant `porch`, expected one of `door`, `window`, `passage`"},
    {R"({"op":"add_opening","room_id":"r1","wall_idx":0,"kind":2,"width_mm":9,"sill_mm":0,"head_mm":1})",
     "invalid type: integer `2`, expected string or map"},
    {R"({"op":"set_opening_offset","room_id":"r1"})",
     op::SetOpeningOffset{"r1", none, std::nullopt, std::nullopt}},
    {R"({"op":"set_opening_width","room_id":"r1","opening_idx":null,"width_mm":900})",
     "invalid type: null, expected usize"},
    {R"({"op":"set_opening_heights","room_id":"r1","opening_id":"o1","sill_mm":0,"head_mm":2100})",
     op::SetOpeningHeights{"r1", none, "o1", 0, 2100}},

    // Fixture, naming, opening and emitter operations.
    {R"({"op":"set_fixture_height","room_id":"r1","fixture_id":"f1"})", op::SetFixtureHeight{"r1", "f1"}},
    {R"({"op":"set_fixture_height","room_id":"r1","fixture_id":"f1","height_mm":900})",
     op::SetFixtureHeight{"r1", "f1", 900}},
    {R"({"op":"set_fixture_height","room_id":"r1","fixture_id":"f1","height_mm":900.0})",
     "invalid type: floating point `900.0`, expected i64"},
    {R"({"op":"set_fixture_height","room_id":"r1","fixture_id":"f1","height_mm":"900"})",
     R"(invalid type: string "900", expected i64)"},
    {R"(["set_fixture_elevation","r1","f1"])", op::SetFixtureElevation{"r1", "f1"}},
    {R"(["set_fixture_elevation","r1"])",
     "invalid length 1, expected struct variant Op::SetFixtureElevation with 3 elements"},
    {R"({"op":"set_fixture_name","room_id":"r1","fixture_id":"f1","name":""})",
     op::SetFixtureName{"r1", "f1", ""}},
    {R"({"op":"set_fixture_kind","room_id":"r1","fixture_id":"f1"})", "missing field `kind`"},
    {R"(["delete_fixture","r1","f1","x"])", "invalid length 3, expected 2 elements in sequence"},
    {R"({"op":"delete_opening","room_id":"r1","opening_id":"o1"})", op::DeleteOpening{"r1", none, "o1"}},
    {R"(["delete_opening","r1"])", op::DeleteOpening{"r1", none, std::nullopt}},
    {R"({"op":"delete_opening","room_id":"r1","opening_idx":-1})",
     "invalid value: integer `-1`, expected usize"},
    {R"({"op":"set_opening_style","room_id":"r1","opening_id":"o1"})", op::SetOpeningStyle{"r1", none, "o1"}},
    {R"(["set_opening_style","r1",0,"o1",null])", op::SetOpeningStyle{"r1", 0, "o1"}},
    {R"(["set_opening_style","r1"])",
     "invalid length 3, expected struct variant Op::SetOpeningStyle with 4 elements"},
    {R"(["set_opening_style","r1",0,"o1"])",
     "invalid length 3, expected struct variant Op::SetOpeningStyle with 4 elements"},
    {R"({"op":"add_emitter","room_id":"r1","wall_idx":0,"kind":"radiator","width_mm":600,"height_mm":500})",
     "missing field `offset_mm`"},
    {R"(["add_emitter","r1",0,100,"radiator",600,500,150])",
     op::AddEmitter{"r1", 0, 100, "radiator", 600, 500, 150}},
    {R"(["add_emitter","r1",0,100,"radiator",600,500])",
     "invalid length 6, expected struct variant Op::AddEmitter with 8 elements"},

    // Emitter, room and wall operations.
    {R"({"op":"set_emitter_offset","room_id":"r1","emitter_id":"e1","offset_mm":250})",
     op::SetEmitterOffset{"r1", none, "e1", 250}},
    {R"({"op":"set_emitter_offset","room_id":"r1","emitter_idx":null,"offset_mm":250})",
     "invalid type: null, expected usize"},
    {R"({"op":"set_emitter_offset","emitter_id":"e1"})", "missing field `room_id`"},
    {R"(["set_emitter_offset","r1",0,"e1"])",
     "invalid length 3, expected struct variant Op::SetEmitterOffset with 4 elements"},
    {R"(["set_emitter_size","r1",0,"e1",600])",
     "invalid length 4, expected struct variant Op::SetEmitterSize with 5 elements"},
    {R"(["delete_emitter","r1"])", op::DeleteEmitter{"r1", none, std::nullopt}},
    {R"({"op":"set_edge_thickness","room_id":"r1","wall_idx":2,"thickness_mm":null})",
     op::SetEdgeThickness{"r1", 2, std::nullopt}},
    {R"(["set_edge_thickness","r1",2])",
     "invalid length 2, expected struct variant Op::SetEdgeThickness with 3 elements"},
    {R"({"op":"set_room_type","room_id":"r1"})", "missing field `room_type`"},
    {R"({"op":"set_room_type","room_id":"r1","room_type":""})", op::SetRoomType{"r1", ""}},
    {R"({"op":"place_room","room_id":"r1","rotation_deg":90,"tx_mm":0,"ty_mm":-120})",
     op::PlaceRoom{"r1", 90.0, 0, -120}},
    {R"({"op":"place_room","room_id":"r1","rotation_deg":90,"tx_mm":12.5,"ty_mm":0})",
     "invalid type: floating point `12.5`, expected i64"},
    {R"({"op":"place_room","room_id":"r1","ty_mm":0})", "missing field `rotation_deg`"},

    // Storey, floor, wall-feature and window-detail operations.
    {R"({"op":"set_room_storey","room_id":"r1","storey":-1})", op::SetRoomStorey{"r1", -1}},
    {R"({"op":"set_room_storey","room_id":"r1","storey":2147483648})",
     "invalid value: integer `2147483648`, expected i32"},
    {R"({"op":"set_room_storey","room_id":"r1","storey":-2147483648})",
     op::SetRoomStorey{"r1", std::numeric_limits<std::int32_t>::min()}},
    {R"({"op":"set_room_storey","room_id":"r1"})", "missing field `storey`"},
    {R"({"op":"set_building_part","room_id":"r1","part":255})", op::SetBuildingPart{"r1", 255}},
    {R"({"op":"set_building_part","room_id":"r1","part":256})", "invalid value: integer `256`, expected u8"},
    {R"({"op":"set_building_part","room_id":"r1","part":-1})", "invalid value: integer `-1`, expected u8"},
    {R"(["set_floor_buildup","r1"])",
     "invalid length 1, expected struct variant Op::SetFloorBuildup with 2 elements"},
    {R"({"op":"delete_wall_feature","room_id":"r1","feature_id":"f1"})",
     op::DeleteWallFeature{"r1", none, "f1"}},
    {R"(["delete_wall_feature","r1","f1"])", R"(invalid type: string "f1", expected usize)"},
    {R"(["add_wall_feature","r1",0,"niche",null,600,120])",
     op::AddWallFeature{"r1", 0, WallFeatureKind::niche, std::nullopt, 600, 120}},
    {R"(["add_wall_feature","r1",0,"niche",600,120])",
     "invalid length 5, expected struct variant Op::AddWallFeature with 7 elements"},
    {R"({"op":"add_wall_feature","room_id":"r1","wall_idx":2,"kind":{"cupboard":{}},"width_mm":3000,"depth_mm":300})",
     op::AddWallFeature{"r1", 2, WallFeatureKind::cupboard, std::nullopt, 3000, 300}},
    {R"({"op":"add_wall_feature","room_id":"r1","wall_idx":2,"kind":"door","width_mm":3000,"depth_mm":300})",
     "unknown variant `door`, expected one of `chimney_breast`, `lining`, `cupboard`, `niche`"},
    {R"({"op":"set_cill","room_id":"r1","opening_id":"o1","cill":{"projection_mm":40,"overhang_mm":30}})",
     op::SetCill{"r1", none, "o1", Cill{40, 30}}},
    {R"({"op":"set_cill","room_id":"r1","cill":null})", op::SetCill{"r1", none, std::nullopt, std::nullopt}},
    {R"({"op":"set_cill","room_id":"r1","cill":{"projection_mm":40}})", "missing field `overhang_mm`"},
    {R"({"op":"set_cill","room_id":"r1","cill":5})", "invalid type: integer `5`, expected struct Cill"},
    {R"(["set_cill","r1",0,null,[40,30]])", op::SetCill{"r1", 0, std::nullopt, Cill{40, 30}}},
    {R"(["set_cill","r1",0,null,[40]])", "invalid length 1, expected struct Cill with 3 elements"},
    {R"(["set_cill","r1",0,null,[40,30,"oak","x"]])", "invalid length 4, expected 3 elements in sequence"},
    {R"({"op":"set_cill"})", "missing field `room_id`"},
    {R"(["set_cill"])", "invalid length 0, expected struct variant Op::SetCill with 4 elements"},
    {R"(["set_frame_setback","r1",0,null])",
     "invalid length 3, expected struct variant Op::SetFrameSetback with 4 elements"},

    // Layer, ceiling and roof operations.
    {R"({"op":"set_wall_layers","room_id":"r1","wall_idx":2,"layers":[]})", op::SetWallLayers{"r1", 2, {}}},
    {R"({"op":"set_wall_layers","room_id":"r1","wall_idx":2,"layers":null})",
     "invalid type: null, expected a sequence"},
    {R"(["set_wall_layers","r1",2,[["brick",102]]])", op::SetWallLayers{"r1", 2, {Layer{"brick", 102}}}},
    {R"({"op":"set_wall_layers","room_id":5,"wall_idx":"x","layers":7})",
     "invalid type: integer `7`, expected a sequence"},
    {R"({"op":"set_ceiling_layers","room_id":"r1","layers":[{"material":"brick","thickness_mm":102,"proposed":null}]})",
     "invalid type: null, expected a boolean"},
    {R"({"op":"set_ceiling_layers","room_id":"r1","layers":[["brick",102,false,null,0.15,"x"]]})",
     "invalid length 6, expected 5 elements in sequence"},
    {R"({"op":"set_ceiling_layers","room_id":"r1","layers":[["brick"]]})",
     "invalid length 1, expected struct Layer with 5 elements"},
    {R"({"op":"set_ceiling_layers","room_id":"r1","layers":["brick"]})",
     R"(invalid type: string "brick", expected struct Layer)"},
    {R"({"op":"set_ceiling_layers","room_id":"r1","layers":[{"material":"wool","thickness_mm":100,"framing_fraction":0}]})",
     op::SetCeilingLayers{"r1", {Layer{.material = "wool", .thickness_mm = 100, .framing_fraction = 0.0}}}},
    {R"(["set_ceiling_adjacency","r1"])",
     "invalid length 1, expected struct variant Op::SetCeilingAdjacency with 2 elements"},
    {R"({"op":"set_ceiling_shape","room_id":"r1","shape":{"kind":"coved"}})",
     op::SetCeilingShape{"r1", CeilingShape{.kind = "coved"}}},
    {R"(["set_ceiling_shape","r1",["coved"]])", op::SetCeilingShape{"r1", CeilingShape{.kind = "coved"}}},
    {R"(["set_ceiling_shape","r1",[]])", "invalid length 0, expected struct CeilingShape with 4 elements"},
    {R"({"op":"set_ceiling_shape","room_id":"r1","shape":{"kind":"sloped","slope_wall_idxs":null}})",
     "invalid type: null, expected a sequence"},
    {R"({"op":"set_ceiling_shape","room_id":"r1","shape":{"kind":"sloped","slope_wall_idxs":[2,-3]}})",
     "invalid value: integer `-3`, expected usize"},
    {R"({"op":"set_ceiling_shape","room_id":"r1","shape":{"kind":"sloped","eaves_height_mm":2.0}})",
     "invalid type: floating point `2.0`, expected i64"},
    {R"({"op":"add_ceiling_opening","room_id":"r1","kind":"rooflight","width_mm":780,"height_mm":980})",
     op::AddCeilingOpening{"r1", CeilingOpening{CeilingOpeningKind::rooflight, 780, 980}}},
    {R"({"op":"add_ceiling_opening","room_id":"r1","kind":{"dormer":{}},"width_mm":780,"height_mm":980,"style":1})",
     op::AddCeilingOpening{"r1", CeilingOpening{CeilingOpeningKind::dormer, 780, 980}}},
    {R"({"op":"add_ceiling_opening","room_id":"r1","kind":"keypad","width_mm":780,"height_mm":980})",
     "unknown variant `keypad`, expected one of `rooflight`, `dormer`, `hatch`"},
    {R"({"op":"add_ceiling_opening","room_id":"r1","kind":"window","width_mm":600,"height_mm":true})",
     "invalid type: boolean `true`, expected i64"},
    {R"({"op":"add_ceiling_opening","kind":"Rooflight","height_mm":true})", "missing field `room_id`"},
    {R"({"op":"add_ceiling_opening","room_id":"r1","kind":"hatch","height_mm":600})",
     "missing field `width_mm`"},
    {R"(["add_ceiling_opening","r1","hatch",600,600])",
     "invalid type: sequence, expected struct variant Op::AddCeilingOpening"},
    {R"({"op":"delete_ceiling_opening","room_id":"r1"})", "missing field `opening_idx`"},
    {R"({"op":"set_roof","part":0,"roof":null})", op::SetRoof{.part = 0}},
    {R"({"op":"set_roof","part":0,"roof":{}})", op::SetRoof{.part = 0, .roof = Roof{}}},
    {R"(["set_roof",0,[]])", op::SetRoof{.part = 0, .roof = Roof{}}},
    {R"(["set_roof",0,[null,null,null,null,null,null,null,null,null,null,null]])",
     "invalid length 11, expected 10 elements in sequence"},
    {R"({"op":"set_roof","part":1,"roof":{"void":"loft","Pitch_deg":30,"pitch_deg":35}})",
     op::SetRoof{.part = 1, .roof = Roof{.pitch_deg = 35.0, .void_ = "loft"}}},
    {R"({"op":"set_roof","room_id":"r1"})", "missing field `part`"},

    // Photos, notes, heat, U-values and fixtures.
    {R"({"op":"attach_photo","room_id":"r1","media_id":"m1"})", op::AttachPhoto{"r1", "m1"}},
    {R"({"op":"attach_photo","room_id":"r1","media_id":"m1","geostamp":null})",
     "invalid type: null, expected struct Geostamp"},
    {R"({"op":"attach_photo","room_id":"r1"})", "missing field `media_id`"},
    {R"(["attach_photo","r1","m1"])", op::AttachPhoto{"r1", "m1"}},
    {R"(["attach_photo","r1"])", "invalid length 1, expected struct variant Op::AttachPhoto with 3 elements"},
    {R"(["attach_photo","r1","m1",[51.5,-0.1,null]])",
     op::AttachPhoto{"r1", "m1", Geostamp{.lat = 51.5, .lon = -0.1}}},
    {R"(["attach_photo","r1","m1",[51.5,-0.1]])",
     "invalid length 2, expected struct Geostamp with 3 elements"},
    {R"({"op":"attach_photo","room_id":"r1","media_id":"m1","geostamp":{"lat":51,"taken_at_ms":7}})",
     op::AttachPhoto{"r1", "m1", Geostamp{.lat = 51.0, .taken_at_ms = 7}}},
    {R"({"op":"attach_note","room_id":"r1"})", op::AttachNote{"r1"}},
    {R"(["attach_note","r1"])", "invalid length 1, expected struct variant Op::AttachNote with 3 elements"},
    {R"(["attach_note","r1",null,null])", op::AttachNote{"r1"}},
    {R"(["set_heat_design"])", op::SetHeatDesign{}},
    {R"(["set_heat_design",null,null,null,null])", "invalid length 4, expected 3 elements in sequence"},
    {R"({"op":"set_room_heat","room_id":"r1","design_temp_c":21})", op::SetRoomHeat{"r1", 21.0}},
    {R"({"op":"set_room_heat","design_temp_c":21})", "missing field `room_id`"},
    {R"({"op":"set_heat_design","external_temp_c":"cold"})", R"(invalid type: string "cold", expected f64)"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"ceiling"},"u_value":null})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Ceiling{}}}},
    {R"({"op":"set_u_value","room_id":"r1"})", "missing field `target`"},
    {R"({"op":"set_u_value"})", "missing field `room_id`"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"wall","wall_idx":2},"u_value":{"w_m2k":1}})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Wall{2}}, UValue{1.0}}},
    {R"({"op":"set_u_value","room_id":"r1","target":["wall",2],"u_value":[1.4]})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Wall{2}}, UValue{1.4}}},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"opening","opening_idx":1,"opening_id":null}})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Opening{1}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":["opening",1,"o1"]})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Opening{1, "o1"}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":2}})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Ceiling{}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"ceiling","wall_idx":3}})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Ceiling{}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":["floor"]})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Floor{}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":["floor",0]})",
     "invalid length 1, expected 0 elements in sequence"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"wall_idx":2}})", "missing field `element`"},
    {R"({"op":"set_u_value","room_id":"r1","target":[]})", "missing field `element`"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"Element":"wall","wall_idx":2}})",
     "missing field `element`"},
    {R"({"op":"set_u_value","room_id":"r1","target":"ceiling"})",
     R"(invalid type: string "ceiling", expected internally tagged enum FabricTarget)"},
    {R"({"op":"set_u_value","room_id":"r1","target":null})",
     "invalid type: null, expected internally tagged enum FabricTarget"},
    {R"({"op":"set_u_value","room_id":"r1","target":["wall"]})",
     "invalid length 0, expected struct variant FabricTarget::Wall with 1 element"},
    {R"({"op":"set_u_value","room_id":"r1","target":["opening"]})",
     "invalid length 0, expected struct variant FabricTarget::Opening with 2 elements"},
    {R"({"op":"set_u_value","room_id":"r1","target":["wall",1,2]})",
     "invalid length 2, expected 1 element in sequence"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"wall"}})", "missing field `wall_idx`"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"wall","wall_idx":-1}})",
     "invalid value: integer `-1`, expected usize"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":3}})",
     op::SetUValue{"r1", FabricTarget{FabricTarget::Floor{}}}},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":4}})",
     "invalid value: integer `4`, expected variant index 0 <= i < 4"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":-1}})",
     "invalid type: integer `-1`, expected variant identifier"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":{"wall":null}}})",
     "invalid type: map, expected variant identifier"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"Wall"}})",
     "unknown variant `Wall`, expected one of `wall`, `opening`, `ceiling`, `floor`"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"floor"},"u_value":{"preset":"x"}})",
     "missing field `w_m2k`"},
    {R"({"op":"set_u_value","room_id":"r1","target":{"element":"floor"},"u_value":{"w_m2k":null}})",
     "invalid type: null, expected f64"},
    {R"({"op":"add_fixture","room_id":"r1","fixture_id":"f1","kind":"bath","x_mm":0,"y_mm":0,"width_mm":1700,"depth_mm":750,"colour":"white"})",
     op::AddFixture{"r1", kBath}},
    {R"({"op":"add_fixture","fixture_id":"f1"})", "missing field `room_id`"},
    {R"({"op":"add_fixture","room_id":"r1","fixture_id":"f1"})", "missing field `kind`"},
    {R"({"op":"add_fixture","room_id":5,"fixture_id":"f1","x_mm":true})",
     "invalid type: integer `5`, expected a string"},
    {R"({"op":"add_fixture","room_id":"r1","fixture_id":"f1","kind":"bath","x_mm":12.5,"y_mm":0,"width_mm":1,"depth_mm":1})",
     "invalid type: floating point `12.5`, expected i64"},
    {R"(["add_fixture","r1"])", "invalid type: sequence, expected struct variant Op::AddFixture"},
    {R"({"op":"add_fixture_run","room_id":"r1","fixtures":[]})", op::AddFixtureRun{"r1", {}}},
    {R"({"op":"add_fixture_run","room_id":"r1","fixtures":{}})", "invalid type: map, expected a sequence"},
    {R"({"op":"add_fixture_run","room_id":"r1","fixtures":[["f1","bath",null,0,0,1700,750]]})",
     op::AddFixtureRun{"r1", {kBath}}},
    {R"({"op":"add_fixture_run","room_id":"r1","fixtures":[["f1","bath"]]})",
     "invalid length 3, expected struct Fixture with 10 elements"},
    {R"({"op":"add_fixture_run","room_id":"r1","fixtures":[{"fixture_id":"f1","kind":"bath","x_mm":0,"y_mm":0,"width_mm":1,"depth_mm":1,"rotation_deg":null}]})",
     "invalid type: null, expected f64"},
    {R"({"op":"set_fixture_box","room_id":"r1","fixture_id":"f1","x_mm":1,"y_mm":2,"width_mm":3,"depth_mm":4,"rotation_deg":90})",
     op::SetFixtureBox{"r1", "f1", 1, 2, 3, 4, 90.0}},
    {R"({"op":"set_fixture_box","room_id":"r1","fixture_id":"f1","x_mm":9223372036854775808})",
     "invalid value: integer `9223372036854775808`, expected i64"},
    {R"(["set_fixture_box","r1","f1",1,2,3,4])",
     "invalid length 6, expected struct variant Op::SetFixtureBox with 7 elements"},
};

// Runs the whole table through the decoder. Integer fields take integers only: `2.0`, `1e16` and
// even `-0`, which reads as a float, are refused, while a float field takes 90 as 90.0. Ranges
// follow the type of the field, so a building part may be 255 but not 256, and a storey may go
// down to -2147483648. Words such as `door` may also be written `{"door":null}` or `{"door":{}}`,
// with exactly one key. New rules of this kind need only a new row.
TEST(OpDecode, EveryCaseGivesItsOperationOrItsMessage) {
  for (const Case& c : kCases) {
    // Rows have no names, so the JSON text itself is attached to each failure inside this pass of
    // the loop.
    SCOPED_TRACE(c.json);
    auto value = core::json::parse_payload(c.json);
    // An `ASSERT` leaves the whole test function, not just this pass, so the rows after a failing
    // one do not run. It is needed here because the next line dereferences `value`. A row must
    // therefore be well-formed JSON; faults in the syntax itself cannot be checked through this
    // table.
    ASSERT_TRUE(value) << value.error().message;
    // The source is passed along with the value, since the same text can be right for one and
    // wrong for the other. It concerns the tag of the operation only: the `element` of a U-value
    // target may be a number even from the interface, where 2 is the ceiling, 3 the floor and 4 is
    // out of range.
    auto got = decode_op(*value, c.source);
    // `get_if` gives null when the row holds a message, so this one line both picks the branch and
    // fetches the operation.
    if (const Op* want = std::get_if<Op>(&c.want)) {
      // Prints the message that came in place of an operation, and stops before `*got` is read
      // below.
      ASSERT_TRUE(got) << got.error().message;
      // Compares the names first because they print readably; the equality below can only report
      // that it was false.
      EXPECT_EQ(op_name(*got), op_name(*want));
      // Compares the full contents, defaults included, so a row also checks what the decoder fills
      // in for fields left out. `{"op":"add_wall","room_id":"r1","length_mm":2400,"turn_deg":90}`
      // must equal a wall with the default source and no reading. Small differences count too:
      // `"roof":null` gives no roof, while `"roof":{}` gives a roof with nothing set.
      EXPECT_TRUE(*got == *want);
    } else {
      // When a bad input is accepted, the name of the operation it became is the best clue to the
      // rule that let it through.
      ASSERT_FALSE(got) << "decoded as " << op_name(*got);
      // The text must match in full, numbers included. The length in a message does not count the
      // tag, and it is the position of the first required element not found, which can exceed the
      // number given. `["set_opening_width","r1"]` has one element, but the index and the id have
      // defaults, so the width at position 3 is the first one missed and the message says 3. For
      // `["add_opening","r1",0,"door",900,0,2100]` the 900 is taken as the offset, everything
      // shifts by one, and the head height at position 6 is missing.
      EXPECT_EQ(got.error().message, std::get<std::string_view>(c.want));
    }
  }
}

// Words are matched exactly. A capital letter, a trailing space, a missing underscore and an empty
// word each make the tag unknown, with no trimming or folding of case.
TEST(OpDecode, AnUnknownWordListsAllOperationsInOrder) {
  for (std::string_view word : {"Set_name", "set_name ", "SetName", ""}) {
    // The doubled braces are how fmt writes a single one, so `SetName` gives `{"op":"SetName"}`.
    // The word is pasted in without escaping; a new word with a quote or a backslash would have to
    // be escaped first or the text would not parse.
    auto got = decode_op(*core::json::parse_payload(fmt::format(R"({{"op":"{}"}})", word)));
    ASSERT_FALSE(got);
    // The word is repeated in the message just as it was written, so the trailing space of
    // `set_name ` must show up inside the back-quotes.
    EXPECT_EQ(got.error().message, fmt::format("unknown variant `{}`, expected {}", word, all_words()));
  }
  // The expected text above is built from `op_names` and would follow any change to it. This line
  // fixes one word by hand, the last, so an operation added at the end of the list has to be
  // entered here as well.
  EXPECT_TRUE(all_words().ends_with("`delete_fixture`"));
}

// Reads whole lists of operations. Either the entire list decodes or there is a single message and
// no partial list, so a caller cannot end up applying the good elements that came before a bad
// one.
TEST(OpDecode, AListStopsAtItsFirstBadElement) {
  // The two forms may be mixed in one list: the first element is a sequence, the second an object.
  // The parsed value is a temporary of this statement while `ops` is read further down, so the
  // operations must not depend on it.
  auto ops = core::json::from_value<std::vector<Op>>(
      *core::json::parse_payload(R"([["set_name","r1","A"],{"op":"set_name","room_id":"r2","name":"B"}])"));
  ASSERT_TRUE(ops);
  // The size is asserted, not just expected, because the next line reads index 1.
  ASSERT_EQ(ops->size(), 2u);
  EXPECT_TRUE((*ops)[1] == Op(op::SetName{"r2", "B"}));

  // Two elements are bad here: the second has no tag and the third is a bare number. The first is
  // sound, which shows that a good start does not save the list.
  auto bad = core::json::from_value<std::vector<Op>>(
      *core::json::parse_payload(R"([["set_name","r1","A"],{"room_id":"r2"},5])"));
  ASSERT_FALSE(bad);
  // The message belongs to the second element. Had the 5 been reported, it would read `invalid
  // type: integer`, as in the table row for a bare 5. The text is the same as for a single
  // operation and does not say which element failed.
  EXPECT_EQ(bad.error().message, "missing field `op`");

  // An object is no list even when it is empty, so `{}` gives a message where `[]` below does not.
  auto not_a_list = core::json::from_value<std::vector<Op>>(*core::json::parse_payload("{}"));
  ASSERT_FALSE(not_a_list);
  EXPECT_EQ(not_a_list.error().message, "invalid type: map, expected a sequence");
  // An empty list is valid and gives no operations, which is a success and not an error.
  EXPECT_TRUE(core::json::from_value<std::vector<Op>>(*core::json::parse_payload("[]"))->empty());
}

}  // namespace
}  // namespace planfold
