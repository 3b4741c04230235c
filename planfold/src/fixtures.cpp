#include "planfold/fixtures.hpp"

#include <cmath>

#include "planfold/in_range.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// Smallest and largest side drawn: a 2 cm shelf to a 10 m run.
constexpr std::int64_t min_side_mm = 20;
constexpr std::int64_t max_side_mm = 10'000;
// How far a fixture's centre may sit from the room's origin.
constexpr std::int64_t max_reach_mm = 1'000'000;

}  // namespace

bool fixture_is_valid(const Fixture& f) {
  return !is_blank(f.fixture_id) && !is_blank(f.kind) && !(f.name && is_blank(*f.name)) &&
         in_range(f.width_mm, min_side_mm, max_side_mm) && in_range(f.depth_mm, min_side_mm, max_side_mm) &&
         in_range(f.x_mm, -max_reach_mm, max_reach_mm) && in_range(f.y_mm, -max_reach_mm, max_reach_mm) &&
         std::isfinite(f.rotation_deg) &&
         absent_or_in_range(f.height_mm, fixture_min_height_mm, fixture_max_height_mm) &&
         absent_or_in_range<std::int64_t>(f.elevation_mm, 0, fixture_max_elevation_mm);
}

Fixture normalised_fixture(Fixture fixture) {
  constexpr double full_turn_deg = 360.0;
  double r = fixture.rotation_deg;
  if (!std::isfinite(r)) {
    r = 0.0;
  } else {
    r = std::fmod(r, full_turn_deg);  // keeps the sign of the rotation
    if (r < 0.0) r += full_turn_deg;
    if (r >= full_turn_deg) r = 0.0;  // a tiny negative remainder rounds up to 360
  }
  fixture.rotation_deg = r;
  return fixture;
}

}  // namespace planfold
