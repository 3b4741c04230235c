/*
 * Compares the JSON text of a survey model with literal strings, from an empty model up to a
 * furnished one. `surveyed_room` fills the structures by hand, so each field can hold a chosen
 * value, while other tests run operations through `build` and look at the model that results. Key
 * order counts, because the golden strings are compared character for character. In these texts
 * unset values appear as null and empty lists as `[]`, but `remeasured_by` and the members of a
 * geostamp are left out when they hold nothing.
 */
#include "planfold/codec/model_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../survey_fixture.hpp"

namespace planfold {
namespace {

using testing::build;
using testing::wall;

// The heat object itself is present even in an empty model; it is its three members that are null.
TEST(ModelJson, EmptyModelHasEmptyListsAndANullHeatDesign) {
  EXPECT_EQ(
      model_json({}),
      R"({"rooms":[],"roofs":[],"heat":{"external_temp_c":null,"external_source":null,"age_band":null}})");
}

// One operation gives just the id and the name, so the rest of the text shows the defaults of a
// room. `storey` and `building_part` start at 0 and not at null, and `closed` is null until the
// ring is closed.
TEST(ModelJson, JustStartedRoomWritesEveryKeyInOrderWithNulls) {
  SurveyModel model = build({op::StartRoom{.room_id = "r1", .name = "Hall"}});
  EXPECT_EQ(
      model_json(model),
      R"({"rooms":[{"id":"r1","name":"Hall","room_type":null,"ceiling_mm":null,"wall_thickness_mm":null,)"
      R"("walls":[],"closed":null,"openings":[],"emitters":[],"photos":[],"notes":[],"placement":null,)"
      R"("storey":0,"floor_buildup_mm":null,"building_part":0,"features":[],"ceiling_adjacency":null,)"
      R"("ceiling_layers":[],"ceiling_shape":null,"ceiling_openings":[],"floor_type":null,"ceiling_u":null,)"
      R"("floor_u":null,"design_temp_c":null,"air_changes":null,"fixtures":[]}],"roofs":[],)"
      R"("heat":{"external_temp_c":null,"external_source":null,"age_band":null}})");
}

// A small surveyed room: a closed 3 m square with a door, a radiator, a
// chimney breast, a photo, a note, a fixture, a placement, a layer, a roof.
SurveyModel surveyed_room() {
  // The fields are set directly and no operation runs, so nothing checks or derives them: two
  // walls stand beside a ring of three vertices, and the ids are simply given.
  SurveyModel m;
  Room r;
  r.id = "r";
  r.name = "Den";
  r.ceiling_mm = 2400;
  Wall w;
  w.length_mm = 3000;
  w.turn_deg = 90;
  w.reading = "3.000";
  w.layers.push_back({.material = "brick", .thickness_mm = 100});
  r.walls.push_back(w);
  // The first wall was copied into the list, so clearing `w` here changes only the second. Length
  // and turn carry over, which is why both walls show 3000 and 90.0.
  w.reading.reset();
  w.layers.clear();
  w.source = MeasureSource::disto;
  // A list with an entry makes the `remeasured_by` key appear between `reading` and
  // `thickness_mm`; the first wall, with none, has no such key.
  w.remeasured_by = {"3.001"};
  w.u_value = UValue{.w_m2k = 1.5};
  r.walls.push_back(w);
  // The side from (3, 3) back to (0, 0) is about 4.243 m long, yet 4.25 is stated. The text must
  // show 4.25, so the stated lengths are written as stored and not worked out from the vertices.
  r.closed = RingClosure{.method = CloseMethod::snap,
                         .vertices = {{0, 0}, {3, 0}, {3, 3}},
                         .stated_m = {3, 3, 4.25},
                         .reversed = false};
  r.openings.push_back({.id = "opening-1",
                        .wall_idx = 0,
                        .kind = OpeningKind::door,
                        .width_mm = 800,
                        .head_mm = 2000,
                        .cill = Cill{.projection_mm = 40, .overhang_mm = 10}});
  r.emitters.push_back({.id = "emitter-1",
                        .wall_idx = 1,
                        .offset_mm = 200,
                        .kind = "radiator",
                        .width_mm = 1000,
                        .height_mm = 600,
                        .mount_mm = 150});
  r.photos.push_back({.media_id = "m1", .geostamp = {}});
  // Only the latitude is set, and the geostamp is written as `{"lat":51.5}`; the empty one above
  // becomes `{}`.
  r.photos.push_back({.media_id = "m2", .geostamp = {.lat = 51.5}});
  r.notes.push_back({.media_id = std::nullopt, .text = "damp"});
  r.placement = Placement{.rotation_deg = 0, .tx_m = 1.25, .ty_m = -0.5};
  r.storey = -1;
  r.building_part = 2;
  // The depth is negative and must keep its sign in the text, as must the storey of -1.
  r.features.push_back({.id = "feature-1",
                        .wall_idx = 1,
                        .kind = WallFeatureKind::chimney_breast,
                        .width_mm = 1200,
                        .depth_mm = -300});
  r.ceiling_shape = CeilingShape{.kind = "flat"};
  r.ceiling_openings.push_back({.kind = CeilingOpeningKind::hatch, .width_mm = 600, .height_mm = 600});
  // NaN is written as null, so in the text it looks the same as a temperature that was never set.
  r.design_temp_c = std::numeric_limits<double>::quiet_NaN();
  r.fixtures.push_back(
      {.fixture_id = "f", .kind = "bed", .x_mm = 1, .y_mm = 2, .width_mm = 3, .depth_mm = 4});
  // The counters are internal to the model: no key for them stands in the expected text, and
  // writing them would break the comparison.
  r.element_counters = {7, 7, 7};
  m.rooms.push_back(r);
  // The structure nests the roof under `roof`, but the JSON puts its fields next to
  // `building_part` in one object.
  m.roofs.push_back({.building_part = 2, .roof = {.covering = "slate", .pitch_deg = 35}});
  m.heat.external_temp_c = -3;
  return m;
}

TEST(ModelJson, SurveyedRoomGolden) {
  EXPECT_EQ(
      model_json(surveyed_room()),
      R"({"rooms":[{"id":"r","name":"Den","room_type":null,"ceiling_mm":2400,"wall_thickness_mm":null,)"
      R"("walls":[{"length_mm":3000,"turn_deg":90.0,"source":"keypad","reading":"3.000","thickness_mm":null,)"
      R"("adjacency":null,"layers":[{"material":"brick","thickness_mm":100,"proposed":false,"note":null,)"
      R"("framing_fraction":null}],"u_value":null},)"
      R"({"length_mm":3000,"turn_deg":90.0,"source":"disto","reading":null,"remeasured_by":["3.001"],)"
      R"("thickness_mm":null,"adjacency":null,"layers":[],"u_value":{"w_m2k":1.5,"preset":null}}],)"
      R"("closed":{"method":"snap","vertices":[{"x":0.0,"y":0.0},{"x":3.0,"y":0.0},{"x":3.0,"y":3.0}],)"
      R"("stated_m":[3.0,3.0,4.25],"reversed":false},)"
      R"("openings":[{"id":"opening-1","wall_idx":0,"kind":"door","offset_mm":null,"width_mm":800,)"
      R"("sill_mm":0,"head_mm":2000,"style":null,"cill":{"projection_mm":40,"overhang_mm":10,"material":null},)"
      R"("frame_setback_mm":null,"u_value":null}],)"
      R"("emitters":[{"id":"emitter-1","wall_idx":1,"offset_mm":200,"kind":"radiator","width_mm":1000,)"
      R"("height_mm":600,"mount_mm":150}],)"
      R"("photos":[{"media_id":"m1","geostamp":{}},{"media_id":"m2","geostamp":{"lat":51.5}}],)"
      R"("notes":[{"media_id":null,"text":"damp"}],"placement":{"rotation_deg":0.0,"tx_m":1.25,"ty_m":-0.5},)"
      R"("storey":-1,"floor_buildup_mm":null,"building_part":2,)"
      R"("features":[{"id":"feature-1","wall_idx":1,"kind":"chimney_breast","offset_mm":null,)"
      R"("width_mm":1200,"depth_mm":-300}],"ceiling_adjacency":null,"ceiling_layers":[],)"
      R"("ceiling_shape":{"kind":"flat","eaves_height_mm":null,"flat_width_mm":null,"slope_wall_idxs":[]},)"
      R"("ceiling_openings":[{"kind":"hatch","width_mm":600,"height_mm":600,"note":null}],)"
      R"("floor_type":null,"ceiling_u":null,"floor_u":null,"design_temp_c":null,"air_changes":null,)"
      R"("fixtures":[{"fixture_id":"f","kind":"bed","name":null,"x_mm":1,"y_mm":2,"width_mm":3,)"
      R"("depth_mm":4,"rotation_deg":0.0,"height_mm":null,"elevation_mm":null}]}],)"
      R"("roofs":[{"building_part":2,"structure":null,"covering":"slate","underlay":null,"shape":null,)"
      R"("pitch_deg":35.0,"void":null,"access":null,"insulation_at":null,"insulation_mm":null,"note":null}],)"
      R"("heat":{"external_temp_c":-3.0,"external_source":null,"age_band":null}})");
}

// Built through the operations: placement arrives in millimetres and is
// written in metres; a re-measured wall gains its key.
TEST(ModelJson, OperationsShowThroughTheirModelForm) {
  // The second argument is the model the operations start from. The placement of 1250 mm must come
  // out as 1.25 m, in keys that end in `_m`.
  SurveyModel model = build({op::CloseRing{.room_id = "r"},
                             op::PlaceRoom{.room_id = "r", .rotation_deg = 0, .tx_mm = 1250, .ty_mm = 0}},
                            testing::open_rectangle());
  std::string text = model_json(model);
  EXPECT_NE(text.find(R"("placement":{"rotation_deg":0.0,"tx_m":1.25,"ty_m":0.0})"), std::string::npos)
      << text;
  // `thickness_mm` follows `reading` directly, which shows that a wall measured once has no
  // `remeasured_by` key between them.
  EXPECT_NE(
      text.find(R"({"length_mm":3000,"turn_deg":90.0,"source":"keypad","reading":null,"thickness_mm":null,)"),
      std::string::npos)
      << text;
}

}  // namespace
}  // namespace planfold
