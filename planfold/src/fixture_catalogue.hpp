// The catalogue of fixture kinds the editor offers, with the default size,
// height and elevation of each, and the title written on a drawn fixture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "planfold/model.hpp"

namespace planfold {

struct FixtureKind {
  std::string_view id;
  std::string_view title;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  std::int64_t height_mm = 0;
  std::int64_t elevation_mm = 0;  // underside above the floor
  bool kitchen = false;           // a kitchen or utility unit
};

// Every kind, in the order the editor lists them.
std::span<const FixtureKind> fixture_kinds();

// The entry whose id equals `kind` byte for byte, or null.
const FixtureKind* find_fixture_kind(std::string_view kind);

struct FixtureFootprint {
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
};

// The kind's default width and depth; 600 × 600 for a kind not listed.
FixtureFootprint default_footprint(std::string_view kind);

// The label the editor shows: the fixture's name; else its kind's title; else its kind with the first
// character in upper case; else empty.
std::string fixture_display_label(const Fixture& fixture);

}  // namespace planfold
