// The display model: everything the plan editor draws for a survey, worked
// out from the model in one pass. Positions are plan metres, labels are
// formatted and every side of a wall is decided, so the page only draws.
//
// Derived data: rebuilt on every view, never stored, and building it never
// fails. What cannot be drawn (an element on a wall with no edge) is left out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planfold/clashes.hpp"
#include "planfold/geometry.hpp"
#include "planfold/model.hpp"

namespace planfold {

// A unit direction, or (0, 0) where there is none.
using Direction = Point;

struct GapLine {
  Point from;  // the last outline point
  Point to;    // the first
  friend bool operator==(const GapLine&, const GapLine&) = default;
};

struct Misclose {
  std::int64_t gap_mm = 0;
  std::optional<std::int64_t> ratio_denominator;  // N of "one in N"
  bool within_tolerance = false;
  bool can_square_up = false;
  MiscloseBand band = MiscloseBand::green;
  std::optional<std::int64_t> largest_leg_correction_mm;  // signed
  std::optional<Index> largest_leg_correction_wall;
  bool remedy_is_turns = false;
  friend bool operator==(const Misclose&, const Misclose&) = default;
};

struct WallLabel {
  Point at;  // the middle of the wall's edge
  Direction outward;
  std::string text;  // "3.45 m"
  std::int64_t mm = 0;
  friend bool operator==(const WallLabel&, const WallLabel&) = default;
};

// Where an element sits along its wall, on the wall's stated length.
struct WallSpan {
  std::int64_t before_mm = 0;
  std::int64_t width_mm = 0;  // clamped to the wall
  std::int64_t after_mm = 0;
  std::int64_t centre_mm = 0;
  Direction outward;
  friend bool operator==(const WallSpan&, const WallSpan&) = default;
};

struct OpeningTick {
  Index idx = 0;  // position in the room's openings
  std::string id;
  Index wall_idx = 0;
  OpeningKind kind = OpeningKind::door;
  std::optional<std::string> style;  // only a style of the opening's own kind
  Point from;
  Point to;
  WallSpan span;
  friend bool operator==(const OpeningTick&, const OpeningTick&) = default;
};

struct EmitterBlock {
  Index idx = 0;
  std::string id;
  Index wall_idx = 0;
  Point from;
  Point to;
  std::string kind;
  WallSpan span;
  friend bool operator==(const EmitterBlock&, const EmitterBlock&) = default;
};

struct FeatureLine {
  Index idx = 0;
  std::string id;
  Index wall_idx = 0;
  WallFeatureKind kind = WallFeatureKind::chimney_breast;
  Point from;  // the feature's face inside the room
  Point to;
  std::int64_t depth_mm = 0;
  friend bool operator==(const FeatureLine&, const FeatureLine&) = default;
};

struct DimStop {
  Point at;
  std::int64_t mm = 0;  // from the wall's start
  friend bool operator==(const DimStop&, const DimStop&) = default;
};

// A stretch of wall: bare (no opening) or covered by one opening.
struct DimSpan {
  std::int64_t mm = 0;  // negative where two openings overlap
  std::optional<Index> opening_idx;
  std::optional<std::string> opening_id;
  friend bool operator==(const DimSpan&, const DimSpan&) = default;
};

// The dimension chain of a wall with k openings: 2k + 2 stops, 2k + 1 spans.
struct WallDim {
  Index wall_idx = 0;
  Direction outward;
  std::vector<DimStop> stops;
  std::vector<DimSpan> spans;
  friend bool operator==(const WallDim&, const WallDim&) = default;
};

struct FixtureDisplay {
  std::string fixture_id;
  std::string kind;
  std::string title;
  std::array<Point, 4> outline;
  Point centre;
  Point label_at;
  double label_deg = 0;  // in (-90, 90]: along the longer side, never upside down
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  std::int64_t height_mm = 0;  // stated, or the kind's default
  bool height_stated = false;
  std::int64_t elevation_mm = 0;  // stated, or the kind's default
  bool elevation_stated = false;
  double rotation_deg = 0;
  bool dashed = false;  // hung at 1 m or higher
  std::optional<Index> against_wall;
  friend bool operator==(const FixtureDisplay&, const FixtureDisplay&) = default;
};

struct RoomDisplay {
  std::string room_id;
  std::string name;
  bool closed = false;
  bool placed = false;
  Ring outline;  // plan coordinates; edge i belongs to wall i
  std::optional<GapLine> gap_line;
  std::optional<Misclose> misclose;
  std::vector<OpeningClash> opening_clashes;
  std::vector<WallLabel> wall_labels;
  std::vector<OpeningTick> opening_ticks;
  std::vector<WallDim> wall_dims;
  std::vector<EmitterBlock> emitter_blocks;
  std::vector<FeatureLine> wall_features;
  std::vector<FixtureDisplay> fixtures;  // lowest first
  std::optional<double> area_m2;         // only once the ring is closed
  std::optional<double> as_drawn_area_m2;
  std::int32_t storey = 0;
  std::uint8_t building_part = 0;
  friend bool operator==(const RoomDisplay&, const RoomDisplay&) = default;
};

using DisplayModel = std::vector<RoomDisplay>;

DisplayModel build_display(const SurveyModel& model);
RoomDisplay build_room_display(const Room& room);

// One drawn fixture, also used for the fixtures of a previewed run.
FixtureDisplay fixture_display(const Room& room, const Fixture& fixture);

// Where an element of `width_mm` sits on wall `wall_idx`, `offset_mm` from
// its start (centred when absent), measured on the stated length. None when
// the room has no such wall; `outline` gives the outward direction.
std::optional<WallSpan> wall_span(const Room& room, const Ring& outline, Index wall_idx,
                                  std::optional<std::int64_t> offset_mm, std::int64_t width_mm);

}  // namespace planfold
