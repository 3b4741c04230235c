// Fixtures: furniture and fittings drawn in a room. They take no part in the
// heat figures; the rules here keep what is drawn sensible.
#pragma once

#include <cstdint>

#include "planfold/model.hpp"

namespace planfold {

// Smallest and largest side drawn: a 2 cm shelf to a 10 m run.
inline constexpr std::int64_t fixture_min_side_mm = 20;
inline constexpr std::int64_t fixture_max_side_mm = 10'000;
// A fixture's height, and the height of its underside above the floor.
inline constexpr std::int64_t fixture_min_height_mm = 10;
inline constexpr std::int64_t fixture_max_height_mm = 6'000;
inline constexpr std::int64_t fixture_max_elevation_mm = 6'000;

// Non-blank id, kind and (when present) name; width and depth 20..10000 mm;
// centre within ±1000000 mm; a finite rotation; height 10..6000 and
// elevation 0..6000 mm when present.
bool fixture_is_valid(const Fixture& fixture);

// An angle brought into [0, 360); one that is not finite becomes 0.
double normalised_degrees(double degrees);

// A copy with `rotation_deg` brought into [0, 360) by normalised_degrees.
Fixture normalised_fixture(Fixture fixture);

}  // namespace planfold
