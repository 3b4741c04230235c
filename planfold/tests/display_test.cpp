/*
 * Checks the drawing data derived from a survey: outlines, wall labels, closing error, openings
 * with their dimension chains, emitters, wall features and fixtures. The room tests build a Room,
 * pass it through build_room_display and compare the plain values that come out, while
 * fixture_display and wall_span are also called directly with hand-picked boxes and offsets.
 * Stated lengths go in as whole millimetres and points come out in metres, so a 4000 mm wall ends
 * at x = 4. The tests keep no state between them, so their order doesn't matter.
 */
#include "planfold/display.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using ::testing::ElementsAre;
using testing_rooms::closed_room;
using testing_rooms::kRectangle;
using testing_rooms::kRightTurnSquare;
using testing_rooms::Near;
using testing_rooms::open_room;
using testing_rooms::opening;

// Used as an offset and a width to show that clamping survives extreme values. Its negation also
// fits in 64 bits, which wouldn't hold for the type's minimum.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Flattens the stops to bare distances, in chain order, so one ElementsAre can check both values
// and order.
std::vector<std::int64_t> stop_mms(const WallDim& dim) {
  std::vector<std::int64_t> mms;
  for (const DimStop& stop : dim.stops) mms.push_back(stop.mm);
  return mms;
}
// A span can be negative where two openings overlap, so these values are signed steps from stop to
// stop rather than plain widths.
std::vector<std::int64_t> span_mms(const WallDim& dim) {
  std::vector<std::int64_t> mms;
  for (const DimSpan& span : dim.spans) mms.push_back(span.mm);
  return mms;
}

TEST(DisplayModel, OneItemPerRoomInRoomOrder) {
  EXPECT_TRUE(build_display(SurveyModel{}).empty());
  SurveyModel model;
  model.rooms = {closed_room(kRectangle), open_room({})};
  model.rooms[0].id = "a";
  model.rooms[0].name = "Lounge";
  model.rooms[0].storey = -1;
  model.rooms[0].building_part = 2;
  model.rooms[1].id = "b";
  const DisplayModel display = build_display(model);
  ASSERT_EQ(display.size(), 2u);
  EXPECT_EQ(display[0].room_id, "a");
  EXPECT_EQ(display[0].name, "Lounge");
  EXPECT_EQ(display[0].storey, -1);
  EXPECT_EQ(display[0].building_part, 2);
  EXPECT_EQ(display[1].room_id, "b");
}

// Steps through the ring sizes at which parts of the drawing appear: the gap line is there with
// two walls, the closing error and as-drawn area with three, and area_m2 only once the ring is
// closed.
TEST(DisplayModel, OpenAndClosedRingsOfEveryLength) {
  // With no walls the walk still has its start, so the outline holds one point rather than being
  // empty.
  const RoomDisplay empty = build_room_display(open_room({}));
  EXPECT_THAT(empty.outline, ElementsAre(Near(0, 0)));
  EXPECT_FALSE(empty.closed || empty.placed || empty.gap_line || empty.misclose || empty.area_m2 ||
               empty.as_drawn_area_m2);
  EXPECT_TRUE(empty.wall_labels.empty());

  const RoomDisplay two = build_room_display(open_room({{4000, 0}, {3000, 90}}));
  EXPECT_THAT(two.outline, ElementsAre(Near(0, 0), Near(4, 0), Near(4, 3)));
  ASSERT_TRUE(two.gap_line);
  EXPECT_THAT(two.gap_line->from, Near(4, 3));
  EXPECT_THAT(two.gap_line->to, Near(0, 0));
  EXPECT_EQ(two.wall_labels.size(), 2u);
  EXPECT_FALSE(two.misclose || two.as_drawn_area_m2 || two.area_m2);

  // The walk stops at (0, 3), 3 m from its start. Four corners are enough for an as-drawn area of
  // 4 × 3 = 12, but area_m2 stays empty because the ring is open.
  const RoomDisplay three_open = build_room_display(open_room({{4000, 0}, {3000, 90}, {4000, 90}}));
  EXPECT_EQ(three_open.wall_labels.size(), 3u);
  EXPECT_TRUE(three_open.misclose);
  EXPECT_FALSE(three_open.area_m2);
  ASSERT_TRUE(three_open.as_drawn_area_m2);
  EXPECT_NEAR(*three_open.as_drawn_area_m2, 12.0, 1e-9);  // the gap closed straight back

  const RoomDisplay closed = build_room_display(closed_room(kRectangle));
  EXPECT_TRUE(closed.closed);
  EXPECT_FALSE(closed.gap_line);
  // A closed outline doesn't repeat its first point: four walls give four points, whereas the open
  // three-wall walk also has four, counting its loose end.
  EXPECT_EQ(closed.outline.size(), 4u);
  EXPECT_EQ(closed.wall_labels.size(), 4u);
  ASSERT_TRUE(closed.area_m2 && closed.as_drawn_area_m2 && closed.misclose);
  EXPECT_NEAR(*closed.area_m2, 12.0, 1e-9);
  // Compared exactly, not within a tolerance: for a closed room the two areas must be the same
  // number.
  EXPECT_EQ(*closed.area_m2, *closed.as_drawn_area_m2);
  EXPECT_FALSE(closed.misclose->can_square_up);
}

// The inside lies to the left of a walk with left turns and to the right of one with right turns.
// Wall 0 runs along +x in both rooms, so outward must flip from (0, -1) to (0, 1), and open rings
// need this as much as closed ones.
TEST(DisplayModel, OutwardPointsOutOfTheRoomWhicheverWayItWasWalked) {
  struct Case {
    const char* what;
    Room room;
    Point wall0_outward;
  };
  const Case cases[] = {
      {"open, left turns", open_room(kRectangle), {0, -1}},
      {"closed, left turns", closed_room(kRectangle), {0, -1}},
      {"open, right turns", open_room(kRightTurnSquare), {0, 1}},
      {"closed, right turns", closed_room(kRightTurnSquare), {0, 1}},
  };
  for (const Case& c : cases) {
    const RoomDisplay d = build_room_display(c.room);
    ASSERT_FALSE(d.wall_labels.empty()) << c.what;
    EXPECT_THAT(d.wall_labels[0].at, Near(2, 0)) << c.what;
    EXPECT_THAT(d.wall_labels[0].outward, Near(c.wall0_outward.x, c.wall0_outward.y)) << c.what;
  }
}

// Trailing zeros are dropped but millimetres are never rounded away: 3000 reads "3 m", while 1005
// keeps three decimals as "1.005 m".
TEST(DisplayModel, WallLabelsInMetres) {
  const RoomDisplay d =
      build_room_display(open_room({{3450, 0}, {3000, 90}, {1005, 90}, {100000, 90}, {50, 0}}));
  std::vector<std::string> texts;
  for (const WallLabel& label : d.wall_labels) texts.push_back(label.text);
  EXPECT_THAT(texts, ElementsAre("3.45 m", "3 m", "1.005 m", "100 m", "0.05 m"));
  EXPECT_EQ(d.wall_labels[2].mm, 1005);
}

TEST(DisplayModel, MisclosureGrades) {
  struct Case {
    const char* what;
    std::vector<testing_rooms::WallStep> walls;
    std::int64_t gap_mm;
    // Total wall length divided by the gap, rounded to a whole number. For the first case 19981 /
    // 19 = 1051.6, giving 1052. It is empty when the gap counts as zero, as there is nothing to
    // divide by.
    std::optional<std::int64_t> denominator;
    bool within_tolerance;
    bool can_square_up;
    MiscloseBand band;
  };
  using enum MiscloseBand;
  // The rows sit on both sides of the grading limits. 19 mm is within tolerance and 30 mm is not;
  // the same 30 mm is amber at 1 in 124 but red at 1 in 49. Squaring up is refused for 5 mm and
  // again for 3600 mm, where a wall is plainly absent, yet allowed for 500 mm.
  const Case cases[] = {
      {"19 mm in 20 m", {{5000, 0}, {5000, 90}, {5000, 90}, {4981, 90}}, 19, 1052, true, true, green},
      {"30 mm, 1 in 124", {{1000, 0}, {875, 90}, {1000, 90}, {845, 90}}, 30, 124, false, true, amber},
      {"30 mm, 1 in 49", {{400, 0}, {350, 90}, {400, 90}, {320, 90}}, 30, 49, false, true, red},
      // The walk ends a hair over 10 mm out, so it can just be squared up.
      {"10 mm in 20 m", {{5000, 0}, {5005, 90}, {5000, 90}, {4995, 90}}, 10, 2000, true, true, green},
      {"5 mm", {{2500, 0}, {2500, 90}, {2500, 90}, {2495, 90}}, 5, 1999, true, false, green},
      {"500 mm in 9.5 m", {{2500, 0}, {2500, 90}, {2500, 90}, {2000, 90}}, 500, 19, false, true, red},
      {"closes exactly", {{3000, 0}, {3000, 120}, {3000, 120}}, 0, std::nullopt, true, false, green},
      // Right-angle turns leave a walk about 1e-15 m off its start: no gap, no ratio, nothing to square up.
      {"4.2 × 3.6 m, left turns", {{4200, 0}, {3600, 90}, {4200, 90}, {3600, 90}}, 0, std::nullopt, true, false, green},
      {"4.2 × 3.6 m, right turns", {{4200, 0}, {3600, -90}, {4200, -90}, {3600, -90}}, 0, std::nullopt, true, false, green},
      {"three walls of it", {{4200, 0}, {3600, 90}, {4200, 90}}, 3600, 3, false, false, red},
  };
  for (const Case& c : cases) {
    const RoomDisplay d = build_room_display(open_room(c.walls));
    ASSERT_TRUE(d.misclose) << c.what;
    const Misclose& m = *d.misclose;
    EXPECT_EQ(m.gap_mm, c.gap_mm) << c.what;
    EXPECT_EQ(m.ratio_denominator, c.denominator) << c.what;
    EXPECT_EQ(m.within_tolerance, c.within_tolerance) << c.what;
    EXPECT_EQ(m.can_square_up, c.can_square_up) << c.what;
    EXPECT_EQ(m.band, c.band) << c.what;
    // In these cases the advice to check the turns goes with any band other than green, so the
    // table needs no column for it.
    EXPECT_EQ(m.remedy_is_turns, c.band != green) << c.what;
  }
}

TEST(DisplayModel, LargestLegCorrectionKeepsItsSign) {
  // The walk ends 0.5 m short; Bowditch shortens wall 1 most (by 2.5 × 0.5 / 9.5 m).
  const RoomDisplay d = build_room_display(open_room({{2500, 0}, {2500, 90}, {2500, 90}, {2000, 90}}));
  ASSERT_TRUE(d.misclose);
  // Negative means the wall gets shorter. Wall 1 runs away from the start and loses 132 mm; wall 3
  // runs back towards it and gains 2.0 × 0.5 / 9.5 m, about 105 mm. Walls 0 and 2 are moved
  // sideways, so their lengths hardly change.
  EXPECT_EQ(d.misclose->largest_leg_correction_mm, -132);
  EXPECT_EQ(d.misclose->largest_leg_correction_wall, 1u);

  const RoomDisplay square = build_room_display(closed_room(kRightTurnSquare));
  ASSERT_TRUE(square.misclose);
  EXPECT_EQ(square.misclose->largest_leg_correction_mm, 0);
}

TEST(DisplayModel, OpeningTickAndDimensionChain) {
  Room room = closed_room(kRectangle);
  // Without an offset the door is centred: (4000 - 900) / 2 = 1550 mm from the wall's start.
  room.openings.push_back(opening("d", 0, OpeningKind::door, std::nullopt, 900));
  const RoomDisplay d = build_room_display(room);
  ASSERT_EQ(d.opening_ticks.size(), 1u);
  const OpeningTick& tick = d.opening_ticks[0];
  EXPECT_EQ(tick.id, "d");
  EXPECT_THAT(tick.from, Near(1.55, 0));
  EXPECT_THAT(tick.to, Near(2.45, 0));
  // The span reads as offset, width, what is left after it, centre and outward direction. The
  // first three add up to the wall: 1550 + 900 + 1550 = 4000.
  EXPECT_EQ(tick.span, (WallSpan{1550, 900, 1550, 2000, {0, -1}}));

  ASSERT_EQ(d.wall_dims.size(), 1u);
  const WallDim& dim = d.wall_dims[0];
  EXPECT_EQ(dim.wall_idx, 0u);
  EXPECT_THAT(stop_mms(dim), ElementsAre(0, 1550, 2450, 4000));
  EXPECT_THAT(dim.stops[3].at, Near(4, 0));
  // Spans are the steps between neighbouring stops, so there is one fewer than the stops. Openings
  // alternate with the wall between them, which puts the first opening at index 1.
  EXPECT_THAT(span_mms(dim), ElementsAre(1550, 900, 1550));
  EXPECT_EQ(dim.spans[1].opening_idx, 0u);
  EXPECT_EQ(dim.spans[1].opening_id, "d");
  EXPECT_FALSE(dim.spans[0].opening_idx || dim.spans[0].opening_id || dim.spans[2].opening_id);
}

TEST(DisplayModel, OverlappingOpeningsChainInWallOrderAndClash) {
  Room room = closed_room(kRectangle);
  room.openings = {opening("w0", 1, OpeningKind::window, 1000, 500),  // another wall
                   opening("a", 0, OpeningKind::window, 0, 1000),
                   opening("b", 0, OpeningKind::window, 800, 1000),
                   opening("c", 0, OpeningKind::door, 2500, 1000)};
  // Separates list position from wall position. After the swap b is at index 3 in the room's list
  // although it comes second along the wall, and opening_idx must report the 3.
  std::swap(room.openings[2], room.openings[3]);  // list order a, c, b; wall order a, b, c
  const RoomDisplay d = build_room_display(room);
  ASSERT_EQ(d.wall_dims.size(), 2u);
  const WallDim& wall0 = d.wall_dims[0];
  EXPECT_THAT(stop_mms(wall0), ElementsAre(0, 0, 1000, 800, 1800, 2500, 3500, 4000));
  // Overlap shows as a negative span: b starts at 800, before a ends at 1000, giving -200. Keeping
  // the sign lets the chain still add up to 4000.
  EXPECT_THAT(span_mms(wall0), ElementsAre(0, 1000, -200, 1000, 700, 1000, 500));
  EXPECT_EQ(wall0.spans[3].opening_id, "b");
  EXPECT_EQ(wall0.spans[3].opening_idx, 3u);
  EXPECT_EQ(wall0.spans[5].opening_id, "c");
  EXPECT_EQ(d.wall_dims[1].wall_idx, 1u);
  // The clash is reported once, against the opening that starts later along the wall.
  ASSERT_EQ(d.opening_clashes.size(), 1u);
  EXPECT_EQ(d.opening_clashes[0].opening_id, "b");
  EXPECT_EQ(d.opening_clashes[0].opening_idx, 3u);
  EXPECT_EQ(d.opening_clashes[0].overlap_mm, 200);
}

// An open room with two walls has edges 0 and 1 only, so references to walls 9, 7 and 2 have
// nowhere to be drawn. Surviving items keep their index in the room's own list, 1 here, so a
// caller can still find the original.
TEST(DisplayModel, ElementsWithoutAnEdgeAreLeftOutButStillCounted) {
  Room room = open_room({{4000, 0}, {3000, 90}});
  room.openings = {opening("lost", 9, OpeningKind::door, 0, 800),
                   opening("kept", 1, OpeningKind::door, 0, 800)};
  room.emitters.push_back(Emitter{"e-lost", 7, 0, "radiator", 600, 500, 100});
  room.emitters.push_back(Emitter{"e", 0, 100, "radiator", 600, 500, 100});
  room.features.push_back(WallFeature{"f-lost", 2, WallFeatureKind::niche, std::nullopt, 400, -200});
  const RoomDisplay d = build_room_display(room);
  ASSERT_EQ(d.opening_ticks.size(), 1u);
  EXPECT_EQ(d.opening_ticks[0].idx, 1u);
  ASSERT_EQ(d.wall_dims.size(), 1u);
  EXPECT_EQ(d.wall_dims[0].spans[1].opening_idx, 1u);
  ASSERT_EQ(d.emitter_blocks.size(), 1u);
  EXPECT_EQ(d.emitter_blocks[0].idx, 1u);
  EXPECT_TRUE(d.wall_features.empty());
}

TEST(DisplayModel, StyleOnlyWhenItBelongsToTheOpeningsKind) {
  Room room = closed_room(kRectangle);
  // A style is kept only on an exact match for the kind: "casement" is dropped from a door, and
  // "Single" is dropped because case counts.
  const std::optional<std::string> styles[] = {"casement", "single", "Single", std::nullopt};
  for (const auto& style : styles) {
    room.openings.push_back(
        opening("o" + std::to_string(room.openings.size()), 1, OpeningKind::door, 0, 100));
    room.openings.back().style = style;
  }
  const RoomDisplay d = build_room_display(room);
  ASSERT_EQ(d.opening_ticks.size(), 4u);
  EXPECT_EQ(d.opening_ticks[0].style, std::nullopt);
  EXPECT_EQ(d.opening_ticks[1].style, "single");
  EXPECT_EQ(d.opening_ticks[2].style, std::nullopt);
  EXPECT_EQ(d.opening_ticks[3].style, std::nullopt);
}

TEST(DisplayModel, EmittersAndFeaturesOnTheirWalls) {
  Room room = closed_room(kRectangle);  // wall 1 runs up x = 4
  // The wall is 3000 mm long, so the extreme emitters must be pulled back onto it without
  // overflowing when offset and width are added.
  room.emitters = {Emitter{"rad", 1, 500, "radiator", 1000, 600, 150},
                   Emitter{"wild", 1, kMax, "fan", kMax, 0, 0},  // stored unchecked
                   Emitter{"back", 1, -kMax, "fan", -kMax, 0, 0}};
  room.features = {WallFeature{"breast", 1, WallFeatureKind::chimney_breast, std::nullopt, 400, 300},
                   WallFeature{"recess", 1, WallFeatureKind::niche, 0, 400, -200}};
  const RoomDisplay d = build_room_display(room);
  ASSERT_EQ(d.emitter_blocks.size(), 3u);
  const EmitterBlock& rad = d.emitter_blocks[0];
  EXPECT_EQ(rad.kind, "radiator");
  EXPECT_THAT(rad.from, Near(4, 0.5));
  EXPECT_THAT(rad.to, Near(4, 1.5));
  EXPECT_EQ(rad.span, (WallSpan{500, 1000, 1500, 1000, {1, 0}}));
  EXPECT_EQ(d.emitter_blocks[1].span, (WallSpan{0, 3000, 0, 1500, {1, 0}}));
  // The drawn end and the span differ here: the span shrinks to the whole wall and starts at 0,
  // but the huge offset puts the drawn start at the wall's far end, y = 3.
  EXPECT_THAT(d.emitter_blocks[1].from, Near(4, 3));
  EXPECT_EQ(d.emitter_blocks[2].span, (WallSpan{0, 0, 3000, 0, {1, 0}}));

  ASSERT_EQ(d.wall_features.size(), 2u);
  // Positive depth goes into the room, 4 - 0.3 = 3.7, and the missing offset centres the feature
  // at (3000 - 400) / 2 = 1300 mm. The niche's negative depth puts it outside, at x = 4.2.
  EXPECT_THAT(d.wall_features[0].from, Near(3.7, 1.3));
  EXPECT_THAT(d.wall_features[0].to, Near(3.7, 1.7));
  EXPECT_EQ(d.wall_features[0].depth_mm, 300);
  EXPECT_THAT(d.wall_features[1].from, Near(4.2, 0));
  EXPECT_THAT(d.wall_features[1].to, Near(4.2, 0.4));
}

TEST(DisplayModel, PlacedRoomsAreTurnedAboutTheirOriginThenMoved) {
  Room room = closed_room(kRectangle);
  // Corner (4, 3) turns to (-3, 4) and then moves to (2, 4). Moving first would give a different
  // place. Outward directions are turned but not moved.
  room.placement = Placement{90, 5, 0};
  room.fixtures.push_back(Fixture{"f", "baseunit", std::nullopt, 1000, 0, 600, 600, 0, {}, {}});
  const RoomDisplay d = build_room_display(room);
  EXPECT_TRUE(d.placed);
  EXPECT_THAT(d.outline, ElementsAre(Near(5, 0), Near(5, 4), Near(2, 4), Near(2, 0)));
  EXPECT_THAT(d.wall_labels[0].outward, Near(1, 0));
  ASSERT_EQ(d.fixtures.size(), 1u);
  EXPECT_THAT(d.fixtures[0].centre, Near(5, 1));
  EXPECT_THAT(d.fixtures[0].outline[0], Near(5.3, 0.7));
  EXPECT_EQ(d.fixtures[0].label_deg, 90.0);
  EXPECT_NEAR(*d.area_m2, 12.0, 1e-9);
}

Fixture fixture(std::string kind, std::int64_t width_mm, std::int64_t depth_mm, double rotation_deg,
                std::optional<std::int64_t> elevation_mm = {}, std::optional<std::int64_t> height_mm = {}) {
  // Fixture takes height before elevation, the reverse of this helper's parameters. Both are
  // optional integers, so a mix-up would still compile.
  return {"f",      std::move(kind), std::nullopt, 2000,      1500,
          width_mm, depth_mm,        rotation_deg, height_mm, elevation_mm};
}

TEST(FixtureDisplay, HeightsElevationsAndLabels) {
  const Room room = closed_room(kRectangle);
  struct Case {
    const char* what;
    Fixture f;
    std::int64_t height, elevation;
    bool dashed;
    Point label_at;
    double label_deg;
  };
  // Dashing starts at an elevation of exactly 1000 mm. A dashed fixture has its label at the
  // centre; otherwise the label moves a fifth of the depth towards the front, turned with the
  // fixture: 0.2 × 300 mm puts it at y = 1.56. Label angles are brought to where text reads
  // upright, so 300 becomes -60 and 270 becomes 90.
  const Case cases[] = {
      {"at 999 mm", fixture("shelf", 600, 300, 0, 999), 900, 999, false, {2, 1.56}, 0},
      {"at 1000 mm", fixture("shelf", 600, 300, 0, 1000), 900, 1000, true, {2, 1.5}, 0},
      {"catalogue defaults", fixture("wallunit", 600, 330, 0), 720, 1450, true, {2, 1.5}, 0},
      {"stated over catalogue", fixture("wallunit", 600, 330, 0, 0, 500), 500, 0, false, {2, 1.566}, 0},
      {"unlisted kind", fixture("oven", 600, 600, 0), 900, 0, false, {2, 1.62}, 0},
      {"deeper than wide", fixture("bed", 600, 1200, 0), 900, 0, false, {2, 1.74}, 90},
      {"turned to 300", fixture("bed", 1200, 600, 300), 900, 0, false, {2.10392304845, 1.56}, -60},
      {"turned to 270", fixture("bed", 1200, 600, 270), 900, 0, false, {2.12, 1.5}, 90},
      {"negative depth", fixture("bed", 1200, -600, 0), 900, 0, false, {2, 1.38}, 0},
  };
  for (const Case& c : cases) {
    const FixtureDisplay d = fixture_display(room, c.f);
    EXPECT_EQ(d.height_mm, c.height) << c.what;
    EXPECT_EQ(d.height_stated, c.f.height_mm.has_value()) << c.what;
    EXPECT_EQ(d.elevation_mm, c.elevation) << c.what;
    EXPECT_EQ(d.elevation_stated, c.f.elevation_mm.has_value()) << c.what;
    EXPECT_EQ(d.dashed, c.dashed) << c.what;
    EXPECT_THAT(d.label_at, Near(c.label_at.x, c.label_at.y)) << c.what;
    EXPECT_NEAR(d.label_deg, c.label_deg, 1e-9) << c.what;
    EXPECT_THAT(d.centre, Near(2, 1.5)) << c.what;
  }
}

TEST(FixtureDisplay, CornersTitleAndWall) {
  const Room room = closed_room(kRectangle);
  Fixture f{"k1", "baseunit", std::nullopt, 300, 300, 600, 600, 0, {}, {}};
  FixtureDisplay d = fixture_display(room, f);
  EXPECT_EQ(d.title, "Base unit");
  EXPECT_THAT(d.outline, ElementsAre(Near(0, 0), Near(0.6, 0), Near(0.6, 0.6), Near(0, 0.6)));
  // The box touches walls 0 and 3 alike; its back edge, the first two corners, lies on wall 0 and
  // decides the match.
  EXPECT_EQ(d.against_wall, 0u);
  f.rotation_deg = 90;
  f.width_mm = -600;  // stored unchecked by a hand-made model: drawn as a line
  d = fixture_display(room, f);
  EXPECT_THAT(d.outline, ElementsAre(Near(0.6, 0.3), Near(0.6, 0.3), Near(0, 0.3), Near(0, 0.3)));
  EXPECT_EQ(d.against_wall, 0u);  // its back, at x = 0.6, is nearer wall 0 than wall 3
  EXPECT_EQ(fixture_display(open_room({}), f).against_wall, std::nullopt);
}

TEST(FixtureDisplay, RoomListsLowestFirstKeepingListOrderAtEqualHeight) {
  Room room = closed_room(kRectangle);
  room.fixtures = {Fixture{"wall", "wallunit", std::nullopt, 300, 300, 600, 330, 0, {}, {}},
                   Fixture{"base1", "baseunit", std::nullopt, 300, 300, 600, 600, 0, {}, {}},
                   Fixture{"top", "worktop", std::nullopt, 300, 300, 600, 600, 0, {}, {}},
                   Fixture{"base2", "oven", std::nullopt, 300, 300, 600, 600, 0, {}, {}},
                   Fixture{"raised", "oven", std::nullopt, 300, 300, 600, 600, 0, {}, 870}};
  std::vector<std::string> order;
  for (const FixtureDisplay& d : build_room_display(room).fixtures) order.push_back(d.fixture_id);
  // Sorted by the elevation of the underside, using catalogue defaults where none is stated. base1
  // and base2 both stand at 0 and keep their list order although top is listed between them.
  EXPECT_THAT(order, ElementsAre("base1", "base2", "top", "raised", "wall"));
}

TEST(WallSpan, ClampsOntoTheStatedLength) {
  const Room room = closed_room(kRectangle);
  const Ring outline = room_vertices(room);
  struct Case {
    std::optional<std::int64_t> offset;
    std::int64_t width;
    WallSpan span;
  };
  // Width is limited to the wall first, then the offset slides to fit: 3500 + 900 overruns 4000,
  // so the offset becomes 3100 and the width survives. With 901 the halves round down, to offset
  // 1549 and centre 1999, and the odd millimetre goes to the remainder.
  const Case cases[] = {
      {std::nullopt, 900, {1550, 900, 1550, 2000, {0, -1}}},
      {std::nullopt, 901, {1549, 901, 1550, 1999, {0, -1}}},
      {3500, 900, {3100, 900, 0, 3550, {0, -1}}},
      {-50, 900, {0, 900, 3100, 450, {0, -1}}},
      {kMax, kMax, {0, 4000, 0, 2000, {0, -1}}},
      {std::nullopt, -kMax, {2000, 0, 2000, 2000, {0, -1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(wall_span(room, outline, 0, c.offset, c.width), c.span) << c.width;
  EXPECT_EQ(wall_span(room, outline, 4, std::nullopt, 900), std::nullopt);
}

}  // namespace
}  // namespace planfold
