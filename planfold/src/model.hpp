// The survey model: one house survey in memory, rebuilt on every command by
// applying its journal of operations to an empty model. Only apply_op
// changes a model; everything else here reads it.
//
// Invariants the operations keep:
//  1. Room ids are unique; opening, emitter and wall-feature ids are unique
//     within their room and kind; fixture ids are unique within their room.
//  2. Every element's `wall_idx` is below its room's wall count.
//  3. Walls are added only while the ring is open; changing a wall's length
//     or turn reopens it, so a closed ring always matches its walls.
//  4. `placement` is only ever set on a closed ring (reopening keeps it).
//  5. `roofs` holds at most one entry per building part, sorted by part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planfold {

using Index = std::uint64_t;

// Words as they appear in every JSON form, in declaration order.
enum class MeasureSource : std::uint8_t { keypad, disto };
enum class OpeningKind : std::uint8_t { door, window, passage };
enum class WallFeatureKind : std::uint8_t { chimney_breast, lining, cupboard, niche };
enum class CloseMethod : std::uint8_t { snap, closing_run, bowditch };
enum class CeilingOpeningKind : std::uint8_t { rooflight, dormer, hatch };

inline constexpr std::array<std::string_view, 2> measure_source_words{"keypad", "disto"};
inline constexpr std::array<std::string_view, 3> opening_kind_words{"door", "window", "passage"};
inline constexpr std::array<std::string_view, 4> wall_feature_kind_words{"chimney_breast", "lining",
                                                                         "cupboard", "niche"};
inline constexpr std::array<std::string_view, 3> close_method_words{"snap", "closing_run", "bowditch"};
inline constexpr std::array<std::string_view, 3> ceiling_opening_kind_words{"rooflight", "dormer", "hatch"};

constexpr std::string_view word(MeasureSource v) {
  return measure_source_words[static_cast<std::size_t>(v)];
}
constexpr std::string_view word(OpeningKind v) {
  return opening_kind_words[static_cast<std::size_t>(v)];
}
constexpr std::string_view word(WallFeatureKind v) {
  return wall_feature_kind_words[static_cast<std::size_t>(v)];
}
constexpr std::string_view word(CloseMethod v) {
  return close_method_words[static_cast<std::size_t>(v)];
}
constexpr std::string_view word(CeilingOpeningKind v) {
  return ceiling_opening_kind_words[static_cast<std::size_t>(v)];
}

// Metres, in the room's own frame or on the plan.
struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct UValue {
  double w_m2k = 0.0;  // 0..10
  std::optional<std::string> preset;
  friend bool operator==(const UValue&, const UValue&) = default;
};

struct Layer {
  std::string material;
  std::int64_t thickness_mm = 0;  // 1..600 when set through an operation
  bool proposed = false;          // planned, not yet built
  std::optional<std::string> note;
  std::optional<double> framing_fraction;
  friend bool operator==(const Layer&, const Layer&) = default;
};

struct Cill {
  std::int64_t projection_mm = 0;  // 0..300
  std::int64_t overhang_mm = 0;    // 0..300
  std::optional<std::string> material;
  friend bool operator==(const Cill&, const Cill&) = default;
};

struct Wall {
  std::int64_t length_mm = 0;  // 50..100000
  double turn_deg = 0.0;       // -360..360, added to the heading before walking
  MeasureSource source = MeasureSource::keypad;
  std::optional<std::string> reading;        // the reading that gave the first length
  std::vector<std::string> remeasured_by;    // later readings, oldest first
  std::optional<std::int64_t> thickness_mm;  // 25..1000, overrides the room's
  std::optional<std::string> adjacency;
  std::vector<Layer> layers;
  std::optional<UValue> u_value;
  friend bool operator==(const Wall&, const Wall&) = default;
};

// The closed ring, counter-clockwise; edge k runs from vertex k to k + 1.
struct RingClosure {
  CloseMethod method = CloseMethod::snap;
  std::vector<Point> vertices;   // metres, room frame, at least 3
  std::vector<double> stated_m;  // stated wall lengths, one per edge
  bool reversed = false;         // walked clockwise, both lists reversed
  friend bool operator==(const RingClosure&, const RingClosure&) = default;
};

struct Opening {
  std::string id;
  Index wall_idx = 0;
  OpeningKind kind = OpeningKind::door;
  std::optional<std::int64_t> offset_mm;  // from the wall's start; absent: centred
  std::int64_t width_mm = 0;              // > 0
  std::int64_t sill_mm = 0;
  std::int64_t head_mm = 0;
  std::optional<std::string> style;
  std::optional<Cill> cill;
  std::optional<std::int64_t> frame_setback_mm;  // 0..600
  std::optional<UValue> u_value;
  friend bool operator==(const Opening&, const Opening&) = default;
};

struct Emitter {
  std::string id;
  Index wall_idx = 0;
  std::int64_t offset_mm = 0;
  std::string kind;  // any word
  std::int64_t width_mm = 0;
  std::int64_t height_mm = 0;
  std::int64_t mount_mm = 0;
  friend bool operator==(const Emitter&, const Emitter&) = default;
};

struct WallFeature {
  std::string id;
  Index wall_idx = 0;
  WallFeatureKind kind = WallFeatureKind::chimney_breast;
  std::optional<std::int64_t> offset_mm;  // absent: centred
  std::int64_t width_mm = 0;              // > 0
  std::int64_t depth_mm = 0;              // -1500..1500, never 0 (negative: a recess)
  friend bool operator==(const WallFeature&, const WallFeature&) = default;
};

struct Geostamp {
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<std::int64_t> taken_at_ms;
  [[nodiscard]] bool empty() const { return !lat && !lon && !taken_at_ms; }
  friend bool operator==(const Geostamp&, const Geostamp&) = default;
};

struct Photo {
  std::string media_id;
  Geostamp geostamp;
  friend bool operator==(const Photo&, const Photo&) = default;
};

// At least one of the two is present.
struct Note {
  std::optional<std::string> media_id;
  std::optional<std::string> text;
  friend bool operator==(const Note&, const Note&) = default;
};

// The ring is rotated about its origin, then moved, to give plan coordinates.
struct Placement {
  double rotation_deg = 0.0;
  double tx_m = 0.0;
  double ty_m = 0.0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct Fixture {
  std::string fixture_id;  // non-blank, unique within its room
  std::string kind;        // non-blank
  std::optional<std::string> name;
  std::int64_t x_mm = 0;  // centre, room frame
  std::int64_t y_mm = 0;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  double rotation_deg = 0.0;                 // kept in [0, 360)
  std::optional<std::int64_t> height_mm;     // 10..6000
  std::optional<std::int64_t> elevation_mm;  // 0..6000
  friend bool operator==(const Fixture&, const Fixture&) = default;
};

struct CeilingShape {
  std::string kind;                             // non-blank; "flat" or a sloping kind
  std::optional<std::int64_t> eaves_height_mm;  // 300..2400
  std::optional<std::int64_t> flat_width_mm;    // 100..20000
  std::vector<Index> slope_wall_idxs;           // the walls under the slopes
  friend bool operator==(const CeilingShape&, const CeilingShape&) = default;
};

struct CeilingOpening {
  CeilingOpeningKind kind = CeilingOpeningKind::rooflight;
  std::int64_t width_mm = 0;   // > 0
  std::int64_t height_mm = 0;  // 1..6000
  std::optional<std::string> note;
  friend bool operator==(const CeilingOpening&, const CeilingOpening&) = default;
};

// Selects the list and the id counter in lookups and id generation.
enum class ElementKind : std::uint8_t { opening = 0, emitter = 1, wall_feature = 2 };

struct Room {
  std::string id;
  std::string name;
  std::optional<std::string> room_type;           // non-blank and trimmed
  std::optional<std::int64_t> ceiling_mm;         // 300..6000
  std::optional<std::int64_t> wall_thickness_mm;  // 25..1000
  std::vector<Wall> walls;
  std::optional<RingClosure> closed;  // absent: the ring is open
  std::vector<Opening> openings;
  std::vector<Emitter> emitters;
  std::vector<Photo> photos;
  std::vector<Note> notes;
  std::optional<Placement> placement;            // absent: unplaced
  std::int32_t storey = 0;                       // -2..8
  std::optional<std::int64_t> floor_buildup_mm;  // 50..500
  std::uint8_t building_part = 0;                // 0..4
  std::vector<WallFeature> features;
  std::optional<std::string> ceiling_adjacency;
  std::vector<Layer> ceiling_layers;
  std::optional<CeilingShape> ceiling_shape;  // absent: a flat ceiling
  std::vector<CeilingOpening> ceiling_openings;
  std::optional<std::string> floor_type;
  std::optional<UValue> ceiling_u;
  std::optional<UValue> floor_u;
  std::optional<double> design_temp_c;  // 5..30
  std::optional<double> air_changes;    // 0..10
  std::vector<Fixture> fixtures;
  // Next generated id per ElementKind; never written to any JSON form.
  std::array<std::uint64_t, 3> element_counters{};
  friend bool operator==(const Room&, const Room&) = default;
};

struct Roof {
  std::optional<std::string> structure;
  std::optional<std::string> covering;
  std::optional<std::string> underlay;
  std::optional<std::string> shape;
  std::optional<double> pitch_deg;   // finite, 0..75
  std::optional<std::string> void_;  // "void" in every JSON form
  std::optional<std::string> access;
  std::optional<std::string> insulation_at;
  std::optional<std::int64_t> insulation_mm;  // 10..600
  std::optional<std::string> note;
  friend bool operator==(const Roof&, const Roof&) = default;
};

struct RoofEntry {
  std::uint8_t building_part = 0;  // 0..4
  Roof roof;
  friend bool operator==(const RoofEntry&, const RoofEntry&) = default;
};

// The three fields are always replaced together.
struct HeatDesign {
  std::optional<double> external_temp_c;  // -30..20
  std::optional<std::string> external_source;
  std::optional<std::string> age_band;  // one capital letter "A".."M"
  friend bool operator==(const HeatDesign&, const HeatDesign&) = default;
};

struct SurveyModel {
  std::vector<Room> rooms;       // in the order they were started
  std::vector<RoofEntry> roofs;  // sorted by building part, one per part
  HeatDesign heat;
  friend bool operator==(const SurveyModel&, const SurveyModel&) = default;
};

// ---- Read-only queries ------------------------------------------------------

// The first room (or fixture) with exactly this id, or null.
const Room* find_room(const SurveyModel& model, std::string_view room_id);
const Fixture* find_fixture(const Room& room, std::string_view fixture_id);
// The first roof recorded for the building part, or null.
const Roof* find_roof(const SurveyModel& model, std::uint8_t building_part);

struct ElementIndex {
  bool found = false;
  Index index = 0;
  friend bool operator==(const ElementIndex&, const ElementIndex&) = default;
};

// With an id: the position of the first element carrying it (the index is
// ignored). Without: the index itself, found when it is within the list.
ElementIndex element_index_by_id(const Room& room, ElementKind kind, Index index,
                                 const std::optional<std::string>& id);

struct OpeningOverlap {
  Index wall_idx = 0;
  Index opening_idx = 0;
  std::int64_t overlap_mm = 0;
  friend bool operator==(const OpeningOverlap&, const OpeningOverlap&) = default;
};

// The first opening on the wall whose span strictly overlaps the proposed
// one (spans that only touch do not), skipping `excluded`. Spans are clamped
// to the wall; an absent offset centres the span. None for a wall index out
// of range.
std::optional<OpeningOverlap> opening_overlap(const Room& room, Index wall_idx,
                                              std::optional<std::int64_t> offset_mm, std::int64_t width_mm,
                                              std::optional<Index> excluded);

// Every opening j that overlaps an earlier opening of its wall, in list order.
std::vector<OpeningOverlap> overlapping_openings(const Room& room);

// Sums over built (not proposed) layers; none when there are no layers.
std::optional<std::int64_t> ceiling_insulation_mm(const Room& room);
std::optional<std::int64_t> ceiling_layers_thickness_mm(const Room& room);
std::optional<std::int64_t> layers_thickness_mm(const Wall& wall);
bool has_cavity(const Wall& wall);
// Sum over the proposed layers, 0 when there are none.
std::int64_t proposed_addition_mm(const Wall& wall);

}  // namespace planfold
