/*
 * Checks the rules for a stored fixture: which field values are accepted and how a rotation is
 * brought into the range from 0 up to, but not including, 360. The two parts complement each
 * other, since validity accepts a finite angle of any size tested and normalising folds it.
 */
#include "planfold/fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace planfold {
namespace {

// A fixture that passes as it stands, with the optional fields unset. Each row changes a fresh
// copy, so a failure points to the one field that the row touched.
Fixture valid() {
  Fixture f;
  f.fixture_id = "f";
  f.kind = "bed";
  f.width_mm = 1500;
  f.depth_mm = 2000;
  return f;
}

TEST(FixtureValidity, EachLimitIsInclusive) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> change;
    bool valid;
  };
  // Sizes run from 20 to 10000 and positions to 1000000 either way. A height of 9 is too low,
  // while an elevation of 0 is allowed. A name may be absent, but one that is present must not be
  // blank.
  const Case cases[] = {
      {"as is", [](Fixture&) {}, true},
      {"blank id", [](Fixture& f) { f.fixture_id = " \t"; }, false},
      {"blank kind", [](Fixture& f) { f.kind = ""; }, false},
      {"name of three spaces", [](Fixture& f) { f.name = "   "; }, false},
      {"a name", [](Fixture& f) { f.name = " Bed "; }, true},
      {"width 20", [](Fixture& f) { f.width_mm = 20; }, true},
      {"width 19", [](Fixture& f) { f.width_mm = 19; }, false},
      {"depth 10000", [](Fixture& f) { f.depth_mm = 10000; }, true},
      {"depth 10001", [](Fixture& f) { f.depth_mm = 10001; }, false},
      {"x 1000000", [](Fixture& f) { f.x_mm = 1000000; }, true},
      {"x 1000001", [](Fixture& f) { f.x_mm = 1000001; }, false},
      {"y -1000001", [](Fixture& f) { f.y_mm = -1000001; }, false},
      {"rotation NaN", [](Fixture& f) { f.rotation_deg = std::nan(""); }, false},
      {"rotation 1e300", [](Fixture& f) { f.rotation_deg = 1e300; }, true},
      {"height 9", [](Fixture& f) { f.height_mm = 9; }, false},
      {"height 6000", [](Fixture& f) { f.height_mm = 6000; }, true},
      {"elevation -1", [](Fixture& f) { f.elevation_mm = -1; }, false},
      {"elevation 0", [](Fixture& f) { f.elevation_mm = 0; }, true},
      {"elevation 6001", [](Fixture& f) { f.elevation_mm = 6001; }, false},
  };
  for (const Case& c : cases) {
    Fixture f = valid();
    c.change(f);
    EXPECT_EQ(fixture_is_valid(f), c.valid) << c.what;
  }
}

TEST(FixtureRotation, NormalisedIntoOneTurn) {
  struct Case {
    double given;
    double stored;
  };
  // Adding 360 to -1e-20 rounds to exactly 360 in a double, so the result needs a second look to
  // come out as 0. Infinity and NaN have no remainder to take and are stored as 0.
  const Case cases[] = {
      {-90, 270},
      {360, 0},
      {720.5, 0.5},
      {370, 10},
      {-1e-20, 0},
      {-720, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
      {359.75, 359.75},
  };
  for (const Case& c : cases) {
    Fixture f = valid();
    f.rotation_deg = c.given;
    EXPECT_EQ(normalised_fixture(f).rotation_deg, c.stored) << c.given;
  }
}

}  // namespace
}  // namespace planfold
