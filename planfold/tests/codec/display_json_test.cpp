/*
 * Pins the JSON that describes rooms for drawing. A hand-filled room with one or more items of
 * each kind fixes the full text, and smaller rooms fix which keys vanish and which turn null when
 * a value is unknown. Rooms built by the engine from survey ops are then checked for the keys that
 * tell open from closed, and both sorts are held against the shape declared by the codecs.
 */
#include "planfold/codec/display_json.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "../survey_fixture.hpp"
#include "fits_shape.hpp"

namespace planfold {
namespace {

using core::json::to_text;

// One closed room carrying one item of every kind.
RoomDisplay furnished_display() {
  RoomDisplay room{.room_id = "r", .name = "Den", .closed = true, .placed = true};
  // The figures here are set by hand, not computed from one another: this outline is a triangle of
  // 3.75 m² while the area below says 7.5. A change to one value therefore shows up under its own
  // key alone.
  room.outline = {{0, 0}, {3, 0}, {3, 2.5}};
  // The ratio denominator is left unset, and its key is missing from the golden text.
  room.misclose = Misclose{.gap_mm = 0,
                           .within_tolerance = true,
                           .can_square_up = false,
                           .band = MiscloseBand::amber,
                           .largest_leg_correction_mm = -4,
                           .largest_leg_correction_wall = 2,
                           .remedy_is_turns = true};
  room.opening_clashes.push_back(
      {.wall_idx = 0, .opening_idx = 1, .opening_id = "opening-2", .overlap_mm = 50});
  room.wall_labels.push_back({.at = {1.5, 0}, .outward = {0, -1}, .text = "3.00 m", .mm = 3000});
  // The span adds up along the 3 m wall: 500 before, 800 wide and 1700 after make 3000, and the
  // centre lies at 500 + 800 / 2 = 900.
  room.opening_ticks.push_back(
      {.idx = 0,
       .id = "opening-1",
       .wall_idx = 0,
       .kind = OpeningKind::door,
       .style = "french",
       .from = {0.5, 0},
       .to = {1.3, 0},
       .span = {.before_mm = 500, .width_mm = 800, .after_mm = 1700, .centre_mm = 900, .outward = {0, -1}}});
  // Nearly everything is left at its default here. The style key disappears from the text, while
  // the points and span figures are written as zeros.
  room.opening_ticks.push_back({.idx = 1, .id = "opening-2", .wall_idx = 0, .kind = OpeningKind::window});
  // The first span is plain wall and the second belongs to an opening, so the text shows the two
  // opening keys both left out and present.
  room.wall_dims.push_back(
      {.wall_idx = 0,
       .outward = {0, -1},
       .stops = {{.at = {0, 0}, .mm = 0}},
       .spans = {{.mm = 500}, {.mm = 800, .opening_idx = 0, .opening_id = "opening-1"}}});
  // Measured along the 2.5 m wall, 200 + 1000 + 1300 = 2500 and the centre is at 200 + 1000 / 2 =
  // 700, which agrees with y running from 0.2 to 1.2.
  room.emitter_blocks.push_back(
      {.idx = 0,
       .id = "emitter-1",
       .wall_idx = 1,
       .from = {3, 0.2},
       .to = {3, 1.2},
       .kind = "radiator",
       .span = {.before_mm = 200, .width_mm = 1000, .after_mm = 1300, .centre_mm = 700, .outward = {1, 0}}});
  // The depth is signed, and the minus must survive into the text.
  room.wall_features.push_back({.idx = 0,
                                .id = "feature-1",
                                .wall_idx = 2,
                                .kind = WallFeatureKind::niche,
                                .from = {1, 2.5},
                                .to = {2, 2.5},
                                .depth_mm = -200});
  // Whether the height was stated is left unset, as is dashed; both are written as false rather
  // than left out.
  room.fixtures.push_back({.fixture_id = "f1",
                           .kind = "bed",
                           .title = "Bed",
                           .outline = {{{0, 0}, {1, 0}, {1, 2}, {0, 2}}},
                           .centre = {0.5, 1},
                           .label_at = {0.5, 1},
                           .label_deg = 90,
                           .width_mm = 1000,
                           .depth_mm = 2000,
                           .height_mm = 500,
                           .elevation_mm = 0,
                           .elevation_stated = true,
                           .rotation_deg = 0,
                           .against_wall = 3});
  room.area_m2 = 7.5;
  // Infinity cannot be written in JSON and becomes null. The key stays, unlike an area that was
  // never set, which drops out altogether.
  room.as_drawn_area_m2 = std::numeric_limits<double>::infinity();
  room.storey = 1;
  room.building_part = 0;
  return room;
}

TEST(DisplayJson, ClosedRoomGolden) {
  // The span is a nested struct in C++, but its figures appear directly among the keys of the tick
  // or emitter, with no "span" object around them. Points are written as two-number arrays.
  EXPECT_EQ(
      to_text(furnished_display()),
      R"({"room_id":"r","name":"Den","closed":true,"placed":true,"outline":[[0.0,0.0],[3.0,0.0],[3.0,2.5]],)"
      R"("misclose":{"gap_mm":0,"within_tolerance":true,"can_square_up":false,"band":"amber",)"
      R"("largest_leg_correction_mm":-4,"largest_leg_correction_wall":2,"remedy_is_turns":true},)"
      R"("opening_clashes":[{"wall_idx":0,"opening_idx":1,"opening_id":"opening-2","overlap_mm":50}],)"
      R"("wall_labels":[{"at":[1.5,0.0],"outward":[0.0,-1.0],"text":"3.00 m","mm":3000}],)"
      R"("opening_ticks":[{"idx":0,"id":"opening-1","wall_idx":0,"kind":"door","style":"french",)"
      R"("from":[0.5,0.0],"to":[1.3,0.0],"before_mm":500,"width_mm":800,"after_mm":1700,"centre_mm":900,)"
      R"("outward":[0.0,-1.0]},{"idx":1,"id":"opening-2","wall_idx":0,"kind":"window","from":[0.0,0.0],)"
      R"("to":[0.0,0.0],"before_mm":0,"width_mm":0,"after_mm":0,"centre_mm":0,"outward":[0.0,0.0]}],)"
      R"("wall_dims":[{"wall_idx":0,"outward":[0.0,-1.0],"stops":[{"at":[0.0,0.0],"mm":0}],)"
      R"("spans":[{"mm":500},{"mm":800,"opening_idx":0,"opening_id":"opening-1"}]}],)"
      R"("emitter_blocks":[{"idx":0,"id":"emitter-1","wall_idx":1,"from":[3.0,0.2],"to":[3.0,1.2],)"
      R"("kind":"radiator","before_mm":200,"width_mm":1000,"after_mm":1300,"centre_mm":700,"outward":[1.0,0.0]}],)"
      R"("wall_features":[{"idx":0,"id":"feature-1","wall_idx":2,"kind":"niche","from":[1.0,2.5],)"
      R"("to":[2.0,2.5],"depth_mm":-200}],)"
      R"("fixtures":[{"fixture_id":"f1","kind":"bed","title":"Bed",)"
      R"("outline":[[0.0,0.0],[1.0,0.0],[1.0,2.0],[0.0,2.0]],"centre":[0.5,1.0],"label_at":[0.5,1.0],)"
      R"("label_deg":90.0,"width_mm":1000,"depth_mm":2000,"height_mm":500,"height_stated":false,)"
      R"("elevation_mm":0,"elevation_stated":true,"rotation_deg":0.0,"dashed":false,"against_wall":3}],)"
      R"("area_m2":7.5,"as_drawn_area_m2":null,"storey":1,"building_part":0})");
}

// The same room opened up: a gap line in place of the misclosure and areas.
TEST(DisplayJson, OpenRoomHasAGapLineAndNoMisclosureOrAreas) {
  RoomDisplay room{.room_id = "r", .name = "Den"};
  room.outline = {{0, 0}, {3, 0}, {3, 2}};
  // The gap line runs from the last outline point back to the first, and is written as a pair of
  // points without "from" and "to" keys. Empty lists still appear as [], so a reader can loop over
  // them without checking that they exist.
  room.gap_line = GapLine{.from = {3, 2}, .to = {0, 0}};
  EXPECT_EQ(to_text(room),
            R"({"room_id":"r","name":"Den","closed":false,"placed":false,)"
            R"("outline":[[0.0,0.0],[3.0,0.0],[3.0,2.0]],"gap_line":[[3.0,2.0],[0.0,0.0]],)"
            R"("opening_clashes":[],"wall_labels":[],"opening_ticks":[],"wall_dims":[],"emitter_blocks":[],)"
            R"("wall_features":[],"fixtures":[],"storey":0,"building_part":0})");
}

TEST(DisplayJson, MisclosureLeavesOutWhatIsUnknownAndFixtureAgainstNoWallIsNull) {
  // Here the ratio is known and the leg corrections are not, the reverse of the furnished room, so
  // the two tests together show these keys both present and absent.
  Misclose misclose{.gap_mm = 12, .ratio_denominator = 850, .band = MiscloseBand::red};
  EXPECT_EQ(to_text(misclose),
            R"({"gap_mm":12,"ratio_denominator":850,"within_tolerance":false,"can_square_up":false,)"
            R"("band":"red","remedy_is_turns":false})");
  // A fixture that stands against no wall keeps its key with null, while the unknown misclosure
  // values above lose theirs.
  FixtureDisplay shown{.fixture_id = "f", .kind = "bath", .title = "Bath"};
  std::string text = to_text(shown);
  EXPECT_TRUE(text.ends_with(R"("dashed":false,"against_wall":null})")) << text;
}

// What the engine builds for an open two-wall room and a closed one.
TEST(DisplayJson, EngineRoomsCarryTheirStateKeys) {
  using testing::build;
  using testing::wall;
  SurveyModel open =
      build({op::StartRoom{.room_id = "r", .name = "Hall"}, wall("r", 3000, 0), wall("r", 2000, 90)});
  std::string open_text = to_text(build_room_display(open.rooms[0]));
  EXPECT_NE(open_text.find(R"("gap_line":[[)"), std::string::npos) << open_text;
  // The opening quote is part of the search, so "area_m2" cannot match inside "as_drawn_area_m2"
  // and each key is tested separately.
  for (const char* key : {"\"misclose\"", "\"area_m2\"", "\"as_drawn_area_m2\""})
    EXPECT_EQ(open_text.find(key), std::string::npos) << key;

  SurveyModel closed = testing::open_rectangle();
  // The op has to succeed first; a refused close would leave the room open and make the key checks
  // below meaningless.
  ASSERT_TRUE(apply_op(closed, op::CloseRing{.room_id = "r", .method = CloseMethod::snap}));
  std::string closed_text = to_text(build_room_display(closed.rooms[0]));
  EXPECT_EQ(closed_text.find("\"gap_line\""), std::string::npos) << closed_text;
  // The area is pinned at 12.0 with the as-drawn key right after it, but the as-drawn figure
  // itself is left open.
  EXPECT_NE(closed_text.find(R"("area_m2":12.0,"as_drawn_area_m2":)"), std::string::npos) << closed_text;
}

// The page's types are written from the codecs' shapes: a furnished room,
// an open one and a closed one must each read as those types say.
TEST(DisplayJson, WrittenRoomsFitTheShapeThePageIsTypedBy) {
  SurveyModel open = testing::build(
      {op::StartRoom{.room_id = "r", .name = "Hall"}, testing::wall("r", 3000, 0), testing::wall("r", 2000, 90)});
  SurveyModel closed = testing::open_rectangle();
  ASSERT_TRUE(apply_op(closed, op::CloseRing{.room_id = "r", .method = CloseMethod::snap}));
  // The three rooms cover optional keys in both states: a gap line without areas, areas without a
  // gap line, and a furnished room whose lists are filled.
  DisplayModel rooms{furnished_display(), build_room_display(open.rooms[0]), build_room_display(closed.rooms[0])};
  EXPECT_EQ(testing::written_misfit<DisplayModelCodec>(rooms), "");
}

TEST(DisplayJson, DisplayModelIsAnObjectOfRooms) {
  core::json::Writer out;
  // A model without rooms must still give an object with an empty list, not null or a bare array.
  DisplayModelCodec::write(out, {});
  EXPECT_EQ(out.text(), R"({"rooms":[]})");
}

}  // namespace
}  // namespace planfold
