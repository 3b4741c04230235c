#include "planfold/fixtures.hpp"

#include <cmath>

#include "planfold/in_range.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// How far a fixture's centre may sit from the room's origin.
constexpr std::int64_t max_reach_mm = 1'000'000;

}  // namespace

bool fixture_is_valid(const Fixture& f) {
  return !is_blank(f.fixture_id) && !is_blank(f.kind) && !(f.name && is_blank(*f.name)) &&
         in_range(f.width_mm, fixture_min_side_mm, fixture_max_side_mm) &&
         in_range(f.depth_mm, fixture_min_side_mm, fixture_max_side_mm) &&
         in_range(f.x_mm, -max_reach_mm, max_reach_mm) && in_range(f.y_mm, -max_reach_mm, max_reach_mm) &&
         std::isfinite(f.rotation_deg) &&
         absent_or_in_range(f.height_mm, fixture_min_height_mm, fixture_max_height_mm) &&
         absent_or_in_range<std::int64_t>(f.elevation_mm, 0, fixture_max_elevation_mm);
}

double normalised_degrees(double degrees) {
  constexpr double full_turn_deg = 360.0;
  if (!std::isfinite(degrees)) return 0.0;
  double r = std::fmod(degrees, full_turn_deg);  // keeps the sign of the angle
  if (r < 0.0) r += full_turn_deg;
  if (r >= full_turn_deg) r = 0.0;  // a tiny negative remainder rounds up to 360
  return r;
}

Fixture normalised_fixture(Fixture fixture) {
  fixture.rotation_deg = normalised_degrees(fixture.rotation_deg);
  return fixture;
}

}  // namespace planfold
