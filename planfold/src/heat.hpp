// The steady-state heat-loss estimate: each fabric element priced as
// area × U × temperature difference, plus ventilation of
// 0.33 × air changes × volume × temperature difference, per room and for the
// survey. U-values come only from the surveyor; whatever is missing shows as
// a line status, an absent figure or a note, never as an error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

enum class HeatStatus : std::uint8_t { counted, no_loss, needs_u_value, needs_far_side, needs_figures };
inline constexpr std::array<std::string_view, 5> heat_status_words{"counted", "no_loss", "needs_u_value",
                                                                   "needs_far_side", "needs_figures"};
constexpr std::string_view word(HeatStatus v) {
  return heat_status_words[static_cast<std::size_t>(v)];
}

// Whether a design figure is the surveyor's or this estimate's default.
enum class FigureBasis : std::uint8_t { stated, default_ };
inline constexpr std::array<std::string_view, 2> figure_basis_words{"stated", "default"};
constexpr std::string_view word(FigureBasis v) {
  return figure_basis_words[static_cast<std::size_t>(v)];
}

struct Figure {
  double value = 0;
  FigureBasis basis = FigureBasis::default_;
  friend bool operator==(const Figure&, const Figure&) = default;
};

// One priced (or unpriced) element of a room.
struct HeatLine {
  FabricTarget target;
  std::optional<OpeningKind> opening_kind;  // opening lines only
  double area_m2 = 0;                       // 0 when the figures are missing
  std::optional<std::string> faces;         // the far-side word as found
  std::optional<UValue> u_value;            // whenever one is stated
  std::optional<double> delta_t;            // K
  std::optional<double> watts;              // only when counted
  HeatStatus status = HeatStatus::needs_figures;
};

struct RoomHeat {
  std::string room_id;
  std::string name;
  Figure design_temp_c;
  Figure air_changes;
  double floor_m2 = 0;
  std::optional<double> volume_m3;
  std::vector<HeatLine> lines;  // walls, openings, ceiling, floor
  double fabric_w = 0;
  std::optional<double> ventilation_w;  // only with a volume
  double total_w = 0;
  std::optional<double> w_per_m2;  // only with a floor area
  bool complete = false;
  std::vector<std::string> notes;
};

struct HeatReport {
  Figure external_temp_c;
  std::optional<std::string> external_source;
  std::optional<std::string> age_band;
  double adjoining_dwelling_c = 0;
  std::vector<RoomHeat> rooms;
  double total_w = 0;
  bool complete = false;  // at least one room, every one complete
};

// Used when the survey states no external design temperature (°C).
inline constexpr double default_external_temp_c = -3.0;
// Assumed inside a neighbouring dwelling across a party element (°C).
inline constexpr double adjoining_dwelling_c = 10.0;

HeatReport heat_loss_report(const SurveyModel& model);

// The room is read from the model by its id; none when no room has it.
std::optional<RoomHeat> room_heat_design(const SurveyModel& model, const Room& room, double external_temp_c,
                                         const std::optional<std::string>& age_band);

// Prices one element with inside temperature `inside_c` and outside
// `external_c`. An unknown area is priced as 0 and needs figures.
HeatLine heat_line(FabricTarget target, std::optional<OpeningKind> opening_kind, bool area_known,
                   double area_m2, const std::optional<std::string>& faces,
                   const std::optional<UValue>& u_value, double inside_c, double external_c);

}  // namespace planfold
