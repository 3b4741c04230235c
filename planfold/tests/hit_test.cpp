#include "planfold/hit.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rooms.hpp"

namespace planfold {
namespace {

using testing::on_storey;
using testing::placed;
using testing::rectangle_room;
using testing::survey_of;

Fixture box(std::string id, std::int64_t x_mm, std::int64_t y_mm, std::int64_t width_mm,
            std::int64_t depth_mm, double rotation_deg = 0) {
  Fixture fixture;
  fixture.fixture_id = std::move(id);
  fixture.kind = "unit";
  fixture.x_mm = x_mm;
  fixture.y_mm = y_mm;
  fixture.width_mm = width_mm;
  fixture.depth_mm = depth_mm;
  fixture.rotation_deg = rotation_deg;
  return fixture;
}

TEST(HitTestWall, MeasuresToTheNearestPointOfTheWall) {
  const Room room = rectangle_room("r", 4, 3);
  EXPECT_EQ(hit_test(room, 2, 0, 0.5).wall, (HitTestWall{0, 2000, 4000, 0}));
  // Past the corner both walls meet at (4, 0); the first keeps the hit.
  EXPECT_EQ(hit_test(room, 4.5, -0.1, 1).wall, (HitTestWall{0, 4000, 4000, 510}));
  EXPECT_EQ(hit_test(room, 3.9, 1.5, 0.5).wall, (HitTestWall{1, 1500, 3000, 100}));
  EXPECT_FALSE(hit_test(room, 2, 1.5, 0.5).wall);
  EXPECT_FALSE(hit_test(room, 2, 0.5, 0.5).wall);  // reach is strict
}

TEST(HitTestWall, AlongIsScaledToTheStatedLength) {
  Room room = rectangle_room("r", 4, 3);
  room.closed->vertices = {{0, 0}, {4.02, 0}, {4.02, 3}, {0, 3}};  // drawn 20 mm long after adjustment
  EXPECT_EQ(hit_test(room, 2.01, 0.1, 0.5).wall, (HitTestWall{0, 2000, 4000, 100}));
}

TEST(HitTestWall, ReversedRingIsWalkedInWallOrder) {
  const Room room = testing::clockwise_rectangle_room("r", 3, 4);
  EXPECT_EQ(hit_test(room, 0.1, 1, 0.5).wall, (HitTestWall{0, 1000, 4000, 100}));
  EXPECT_EQ(hit_test(room, 1, 3.9, 0.5).wall, (HitTestWall{1, 1000, 3000, 100}));
}

TEST(HitTest, EachKindIsItsOwnSearch) {
  // A 4 × 0.35 m room with a door centred on wall 0. The point is 0.1 m
  // from wall 2 and 0.25 m from the door.
  Room room = rectangle_room("r", 4, 0.35);
  Opening door = testing::window_on(0, 800, "front");
  door.kind = OpeningKind::door;
  room.openings = {door};
  const HitTest near = hit_test(room, 2, 0.25, 0.3);
  EXPECT_EQ(near.wall, (HitTestWall{2, 2000, 4000, 100}));
  EXPECT_EQ(near.opening, (ElementHit{0, "front", 0, 250}));
  EXPECT_FALSE(near.emitter);
  EXPECT_FALSE(near.fixture);
  EXPECT_EQ(hit_test(room, 2, 0.25, 0.05), HitTest{});
}

TEST(HitTest, OpeningSpansFollowOffsetWidthAndWall) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> offset_mm;
    std::int64_t width_mm;
    Index wall_idx;
    std::optional<std::int64_t> off_mm;
  };
  // The point (0.2, −0.3) lies below the start of wall 0.
  const Case cases[] = {
      {"centred", std::nullopt, 800, 0, 1432},  // nearest end (1.6, 0)
      {"from the start", 0, 800, 0, 300},       //
      {"wider than the wall", std::nullopt, 5000, 0, 300},
      {"offset past the wall", 9000, 800, 0, 3812},  // cut to the wall's end (4, 0)
      {"on a wall the ring lacks", 0, 800, 7, std::nullopt},
  };
  for (const Case& c : cases) {
    Room room = rectangle_room("r", 4, 3);
    Opening opening = testing::window_on(c.wall_idx, c.width_mm);
    opening.offset_mm = c.offset_mm;
    room.openings = {opening};
    const HitTest hit = hit_test(room, 0.2, -0.3, 5);
    EXPECT_EQ(hit.opening ? std::optional(hit.opening->off_mm) : std::nullopt, c.off_mm) << c.what;
  }
}

TEST(HitTest, NearestEmitterByItsOffsetSpan) {
  Room room = rectangle_room("r", 4, 3);
  Emitter radiator;
  radiator.id = "emitter-1";
  radiator.wall_idx = 1;
  radiator.offset_mm = 500;
  radiator.width_mm = 1000;
  Emitter far = radiator;
  far.id = "emitter-2";
  far.offset_mm = 2000;
  room.emitters = {far, radiator};
  EXPECT_EQ(hit_test(room, 3.8, 1, 0.5).emitter, (ElementHit{1, "emitter-1", 1, 200}));
}

TEST(HitTest, FixtureUnderThePointWithTheNearestCentre) {
  Room room = rectangle_room("r", 4, 3);
  room.fixtures = {box("big", 500, 1000, 3000, 2000), box("right", 1500, 1000, 1000, 1000),
                   box("middle", 1000, 1000, 1000, 1000)};
  // 0.25 m from both "right" and "middle": the earlier in the list wins.
  EXPECT_EQ(hit_test(room, 1.25, 1, 0.1).fixture, FixtureHit{"right"});
  EXPECT_EQ(hit_test(room, 1.2, 1, 0.1).fixture, FixtureHit{"middle"});
  EXPECT_EQ(hit_test(room, -0.9, 1, 0.1).fixture, FixtureHit{"big"});
  EXPECT_FALSE(hit_test(room, 3.5, 1, 0.1).fixture);

  // Turned a quarter, the 2 m width runs along y and the 0.5 m depth along x.
  room.fixtures = {box("turned", 2000, 1500, 2000, 500, 90)};
  EXPECT_EQ(hit_test(room, 2.0, 2.4, 0.1).fixture, FixtureHit{"turned"});
  EXPECT_FALSE(hit_test(room, 2.8, 1.5, 0.1).fixture);
}

TEST(HitTest, PlacedRoomGivesTheSameHitsWhereverItIs) {
  Room room = rectangle_room("r", 4, 3);
  room.openings = {testing::window_on(0, 800)};
  room.fixtures = {box("sofa", 2000, 500, 2000, 900)};
  const HitTest at_home = hit_test(room, 2, 0.1, 0.5);
  ASSERT_TRUE(at_home.wall && at_home.opening && at_home.fixture);
  // Turned a quarter about its origin, then moved by (10, 5): the room's
  // point (2, 0.1) lies at (−0.1, 2) + (10, 5).
  EXPECT_EQ(hit_test(placed(room, 10, 5, 90), 9.9, 7, 0.5), at_home);
}

TEST(HitWall, NearestWallOfTheStoreyEarlierRoomKeepsEqualMillimetres) {
  const Room first = rectangle_room("first", 4, 3);  // wall 0 on y = 0
  // The point is 0.1004 m below the first room (100 mm, so the reach becomes
  // 0.100 m); the second room's top wall lies `gap` further below.
  const auto with_second_at = [&](double gap) {
    return survey_of({first, placed(rectangle_room("second", 4, 3), 0, -0.1004 - gap - 3),
                      on_storey(placed(rectangle_room("upstairs", 4, 3), 0, -3.1004), 1)});
  };
  EXPECT_EQ(hit_wall(with_second_at(0.0996), 2, -0.1004, 0.5, 0), (WallHit{"first", 0, 2000, 4000, 100}));
  EXPECT_EQ(hit_wall(with_second_at(0.0994), 2, -0.1004, 0.5, 0), (WallHit{"second", 2, 2000, 4000, 99}));
  EXPECT_EQ(hit_wall(with_second_at(0.0994), 2, -0.1004, 0.5, 1)->room_id, "upstairs");
  EXPECT_FALSE(hit_wall(with_second_at(0.0994), 2, -0.1004, 0.5, 4));
  EXPECT_FALSE(hit_wall(with_second_at(0.0994), 2, 1.5, 0.5, 0));
}

MATCHER_P3(Placed, offset_mm, from_x, to_x, "") {
  return arg && arg->wall_idx == 0 && arg->offset_mm == offset_mm && std::abs(arg->from.x - from_x) < 1e-9 &&
         std::abs(arg->to.x - to_x) < 1e-9 && arg->from.y == 1.0 && arg->to.y == 1.0;
}

TEST(PlaceHit, OpeningCentredOnTheHitAndKeptOnTheWall) {
  const Room room = placed(rectangle_room("r", 4, 3), 1, 1);
  EXPECT_THAT(place_hit(room, {0, 2000, 4000, 0}, 800), Placed(1600, 2.6, 3.4));
  EXPECT_THAT(place_hit(room, {0, 3900, 4000, 0}, 800), Placed(3200, 4.2, 5.0));
  EXPECT_THAT(place_hit(room, {0, 2000, 4000, 0}, 5000), Placed(0, 1.0, 5.0));
  EXPECT_FALSE(place_hit(room, {9, 2000, 4000, 0}, 800));
}

}  // namespace
}  // namespace planfold
