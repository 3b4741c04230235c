// Plan checks over the building fabric: what is wrong or missing about each
// building part's roof, openings that cannot exist, slope walls nobody has
// said the far side of, build-ups at odds with their wall's thickness,
// window cills in the way of outside insulation, the limits of the RdSAP
// assessment, and whether a room is a room in the roof.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// The loft insulation a roof should carry; thinner gets a finding.
inline constexpr std::int64_t target_loft_insulation_mm = 270;

enum class RoofIssueKind : std::uint8_t {
  not_recorded,
  no_access,
  thin_insulation,
  boarded_loft,
  insulation_below_habitable_void,
  no_underlay,
  pitch_below_minimum,
  loaded_trussed_roof,
};
inline constexpr std::array<std::string_view, 8> roof_issue_kind_words{"not_recorded",
                                                                       "no_access",
                                                                       "thin_insulation",
                                                                       "boarded_loft",
                                                                       "insulation_below_habitable_void",
                                                                       "no_underlay",
                                                                       "pitch_below_minimum",
                                                                       "loaded_trussed_roof"};
constexpr std::string_view word(RoofIssueKind v) {
  return roof_issue_kind_words[static_cast<std::size_t>(v)];
}

// Fields a kind does not use stay absent.
struct RoofIssue {
  std::uint8_t building_part = 0;
  RoofIssueKind kind = RoofIssueKind::not_recorded;
  std::optional<double> pitch_deg;            // pitch_below_minimum
  std::optional<double> minimum_pitch_deg;    // pitch_below_minimum
  std::optional<std::string> covering;        // pitch_below_minimum, as recorded
  std::optional<std::int64_t> insulation_mm;  // thin_insulation
  std::optional<std::int64_t> target_mm;      // thin_insulation
  std::uint64_t rooms_affected = 0;           // not_recorded
  friend bool operator==(const RoofIssue&, const RoofIssue&) = default;
};

// A window whose cill would sit inside insulation added to its wall.
struct CillFinding {
  std::string room_id;
  Index opening_idx = 0;
  std::string opening_id;
  Index wall_idx = 0;
  std::optional<std::int64_t> projection_mm;  // none: no cill recorded
  std::int64_t shortfall_mm = 0;
  bool stated = false;  // a cill is recorded
  friend bool operator==(const CillFinding&, const CillFinding&) = default;
};

struct BuildupConflict {
  std::string room_id;
  Index wall_idx = 0;
  std::int64_t stated_thickness_mm = 0;
  std::int64_t layers_thickness_mm = 0;  // built layers only
  friend bool operator==(const BuildupConflict&, const BuildupConflict&) = default;
};

// A room and the position of one of its openings or walls.
using RoomIndex = std::pair<std::string, Index>;

// By building part, then in the order the tests are made.
std::vector<RoofIssue> roof_issues(const SurveyModel& model);
// Openings whose head is not above their sill.
std::vector<RoomIndex> impossible_openings(const SurveyModel& model);
// Slope walls whose far side is neither stated nor found.
std::vector<RoomIndex> unstated_knee_walls(const SurveyModel& model);
// Walls whose own stated thickness and built layers differ by more than `tolerance_mm`.
std::vector<BuildupConflict> buildup_conflicts(const SurveyModel& model, std::int64_t tolerance_mm);
// Windows in external walls whose cill projects less than `insulation_mm`.
std::vector<CillFinding> cills_blocking_insulation(const SurveyModel& model, std::int64_t insulation_mm);
// Lowest to highest storey spans seven levels or more.
bool exceeds_rdsap_storey_span(const SurveyModel& model);
// Five or more extensions (building parts other than 0).
bool exceeds_rdsap_extension_count(const SurveyModel& model);
// None when the room is missing, has a flat or no ceiling shape, or no
// eaves height; false under a mansard roof; else whether the eaves are low.
std::optional<bool> room_in_roof(const SurveyModel& model, std::string_view room_id);

}  // namespace planfold
