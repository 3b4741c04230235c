/*
 * Turns the opening overlaps found in a room into clash records, checked first with no openings
 * and then with four openings on two walls.
 */
#include "planfold/clashes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using testing::ElementsAre;
using namespace testing_rooms;

TEST(CollectOpeningClashes, OneRecordPerFindingWithTheLaterOpeningsId) {
  Room room = open_room({{1000, 0}, {3000, 90}, {1000, 90}});
  EXPECT_TRUE(collect_opening_clashes(room, overlapping_openings(room)).empty());

  room.openings = {
      opening("front", 1, OpeningKind::door, 100, 800), opening("hall", 1, OpeningKind::window, 850, 300),
      opening("side", 1, OpeningKind::window, 700, 200), opening("back", 0, OpeningKind::door, {}, 800)};
  // Front spans 100 to 900, so hall, starting at 850, overlaps it by 50. Side, 700 to 900,
  // overlaps front by 200 and hall by 50, and its one record carries 200.
  EXPECT_THAT(collect_opening_clashes(room, overlapping_openings(room)),
              ElementsAre(OpeningClash{1, 1, "hall", 50}, OpeningClash{1, 2, "side", 200}));
}

}  // namespace
}  // namespace planfold
