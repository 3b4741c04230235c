/*
 * Turns a survey into watts in three layers: the report runs the room calculation for the model's
 * rooms, and that builds a line per wall, non-passage opening, ceiling and floor through the
 * single-element pricing function. The room's design temperature is settled first because the
 * lines and the ventilation figure both depend on it. Ventilation comes after the lines, since its
 * default air changes are chosen from what they face. Gaps in the survey travel upwards as line
 * statuses and cleared `complete` flags, so totals can be partial sums.
 */
#include "planfold/heat.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "planfold/elements.hpp"
#include "planfold/facing.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// Air changes per hour assumed for a room with an outside wall or opening.
constexpr double default_air_changes = 0.5;
// Watts per m³ and K carried out by one air change an hour.
constexpr double air_heat_capacity = 0.33;

constexpr double living_temp_c = 21.0;
constexpr double bathroom_temp_c = 22.0;
// Other rooms: newer houses (age bands K to M) are designed warmer.
constexpr double newer_house_temp_c = 21.0;
constexpr double older_house_temp_c = 18.0;

// Matches exactly one capital letter, so "k", "K1" and an absent band all count as older.
bool is_newer_age_band(const std::optional<std::string>& age_band) {
  return age_band && age_band->size() == 1 &&
         ((*age_band)[0] == 'K' || (*age_band)[0] == 'L' || (*age_band)[0] == 'M');
}

Figure design_temperature(const Room& room, const std::optional<std::string>& age_band,
                          std::vector<std::string>& notes) {
  // A stated temperature returns before any note is added, so the notes appear just for rooms
  // designed on defaults.
  if (room.design_temp_c) return {*room.design_temp_c, FigureBasis::stated};
  const auto is_type = [&](std::string_view word) {
    return room.room_type && word_matches(*room.room_type, word);
  };
  // The age band sets the starting value and a recognised room type then replaces it. A bathroom
  // is 22 °C in any house, while a bedroom is 21 °C in band L and 18 °C in band C or with no band.
  double value = is_newer_age_band(age_band) ? newer_house_temp_c : older_house_temp_c;
  if (is_type("living") || is_type("study")) {
    value = living_temp_c;
  } else if (is_type("bathroom")) {
    value = bathroom_temp_c;
  }
  if (!room.room_type) notes.emplace_back("Room type not set: designed as a bedroom or hall would be");
  if (!age_band) notes.emplace_back("Age band not stated: older-house design temperatures used");
  return {value, FigureBasis::default_};
}

// The temperature difference across an element whose far side is `faces`,
// or none for a word that names no far side.
std::optional<double> temperature_difference(std::string_view faces, double inside_c, double external_c) {
  // With 21 °C inside and -3 °C outside, external gives 24 K, ground 16.8 K and unheated 12 K.
  // Party gives 11 K whatever the weather, because it is measured against the neighbour's fixed
  // temperature. A room designed cooler than that neighbour gets a negative difference, which
  // later counts as a gain.
  if (word_matches(faces, external_word)) return inside_c - external_c;
  if (word_matches(faces, ground_word)) return 0.7 * (inside_c - external_c);
  if (word_matches(faces, unheated_word)) return 0.5 * (inside_c - external_c);
  if (word_matches(faces, party_word)) return inside_c - adjoining_dwelling_c;
  if (word_matches(faces, heated_word)) return 0.0;
  return std::nullopt;
}

bool faces_outside(const HeatLine& line) {
  return line.faces && word_matches(*line.faces, external_word);
}

}  // namespace

HeatLine heat_line(FabricTarget target, std::optional<OpeningKind> opening_kind, bool area_known,
                   double area_m2, const std::optional<std::string>& faces,
                   const std::optional<UValue>& u_value, double inside_c, double external_c) {
  HeatLine line{std::move(target), opening_kind, area_known ? area_m2 : 0.0, faces, u_value,
                std::nullopt,      std::nullopt, HeatStatus::needs_figures};
  // With no far side there is no temperature difference to work out. A missing area is reported
  // ahead of the missing far side, the same precedence the chain below keeps.
  if (!faces) {
    line.status = area_known ? HeatStatus::needs_far_side : HeatStatus::needs_figures;
    return line;
  }
  // Set before the area is checked, so a line still waiting for figures can already show its
  // temperature difference.
  line.delta_t = temperature_difference(*faces, inside_c, external_c);
  if (!area_known) {
    line.status = HeatStatus::needs_figures;
  } else if (word_matches(*faces, heated_word)) {
    // Tested before the U-value, so an element facing a heated space is settled without one. Its
    // `watts` stays empty rather than 0.
    line.status = HeatStatus::no_loss;
  } else if (!line.delta_t) {
    line.status = HeatStatus::needs_far_side;
  } else if (u_value) {
    // For example, 10 m² at 2.1 W/m²K across 24 K loses 504 W.
    line.watts = area_m2 * u_value->w_m2k * *line.delta_t;
    line.status = HeatStatus::counted;
  } else {
    line.status = HeatStatus::needs_u_value;
  }
  return line;
}

std::optional<RoomHeat> room_heat_design(const SurveyModel& model, const Room& of_room,
                                         double external_temp_c, const std::optional<std::string>& age_band) {
  const std::optional<RoomElements> elements = room_fabric_elements(model, of_room.id);
  if (!elements) return std::nullopt;
  // The model's own record, which the elements were made from and index into.
  const Room& room = *find_room(model, of_room.id);

  RoomHeat heat;
  heat.room_id = room.id;
  heat.name = room.name;
  heat.design_temp_c = design_temperature(room, age_band, heat.notes);
  heat.floor_m2 = elements->floor_m2;
  heat.volume_m3 = elements->volume_m3;
  const double ti = heat.design_temp_c.value;
  const double te = external_temp_c;

  for (const WallElement& wall : elements->walls) {
    // A wall's area depends on the ceiling height, so without one the line is kept but needs
    // figures.
    heat.lines.push_back(heat_line({FabricTarget::Wall{wall.wall_idx}}, std::nullopt,
                                   room.ceiling_mm.has_value(), wall.net_m2, wall.faces.value,
                                   room.walls[wall.wall_idx].u_value, ti, te));
  }
  for (const OpeningElement& element : elements->openings) {
    // A passage gets no line at all, so it neither holds back completeness nor counts as an
    // outside opening.
    if (element.kind == OpeningKind::passage) continue;
    const Opening& opening = room.openings[element.opening_idx];
    // An opening has no far side of its own and takes that of its wall. The lookup expects
    // `elements->walls` to be in wall order; an index past its end gives no far side, and the line
    // then needs one.
    const std::optional<std::string> faces = element.wall_idx < elements->walls.size()
                                                 ? elements->walls[element.wall_idx].faces.value
                                                 : std::nullopt;
    heat.lines.push_back(heat_line({FabricTarget::Opening{element.opening_idx, opening.id}}, element.kind,
                                   true, element.area_m2, faces, opening.u_value, ti, te));
  }
  const CeilingElement& ceiling = elements->ceiling;
  heat.lines.push_back(heat_line({FabricTarget::Ceiling{}}, std::nullopt, ceiling.complete, ceiling.net_m2,
                                 ceiling.faces.value, room.ceiling_u, ti, te));
  if (ceiling.openings_m2 > 0.0) {
    // Exact halves round to the even digit, as {:.2f} does: 0.125 gives 0.12.
    heat.notes.push_back(
        fmt::format("{:.2f} m² of rooflights and hatches not yet counted", ceiling.openings_m2));
  }
  heat.lines.push_back(heat_line({FabricTarget::Floor{}}, std::nullopt, true, elements->floor_m2,
                                 floor_faces(model, room), room.floor_u, ti, te));

  // Must run after the lines are built. Ceilings and floors are left out, so a top-floor room
  // whose walls are all internal still defaults to no air changes even under an external ceiling.
  const bool has_outside = std::ranges::any_of(heat.lines, [](const HeatLine& line) {
    const bool wall_or_opening = std::holds_alternative<FabricTarget::Wall>(line.target.element) ||
                                 std::holds_alternative<FabricTarget::Opening>(line.target.element);
    return wall_or_opening && faces_outside(line);
  });
  // A stated rate wins even when it is 0; the default applies only when none was given.
  heat.air_changes = room.air_changes
                         ? Figure{*room.air_changes, FigureBasis::stated}
                         : Figure{has_outside ? default_air_changes : 0.0, FigureBasis::default_};
  if (heat.volume_m3) {
    // For example, 0.5 air changes in 30 m³ across 24 K is 0.33 × 0.5 × 30 × 24 = 118.8 W.
    heat.ventilation_w = (ti - te) * (air_heat_capacity * heat.air_changes.value * *heat.volume_m3);
  }
  if (!elements->complete)
    heat.notes.emplace_back("Ring still open or ceiling height missing: figures are provisional");

  // Lines without watts add nothing, so the room total is a lower-detail sum until all lines are
  // priced.
  for (const HeatLine& line : heat.lines) {
    if (line.watts) heat.fabric_w += *line.watts;
  }
  heat.total_w = heat.ventilation_w ? heat.fabric_w + *heat.ventilation_w : heat.fabric_w;
  // The guard avoids dividing by zero for a room with no floor area yet.
  if (heat.floor_m2 > 0.0) heat.w_per_m2 = heat.total_w / heat.floor_m2;

  const bool lines_priced = std::ranges::all_of(heat.lines, [](const HeatLine& line) {
    return line.status == HeatStatus::counted || line.status == HeatStatus::no_loss;
  });
  // Uncounted ceiling openings block completeness even when all lines are priced, because no line
  // carries their loss.
  heat.complete = elements->complete && !(ceiling.openings_m2 > 0.0) && heat.volume_m3 && lines_priced;
  return heat;
}

HeatReport heat_loss_report(const SurveyModel& model) {
  HeatReport report;
  report.external_temp_c = model.heat.external_temp_c
                               ? Figure{*model.heat.external_temp_c, FigureBasis::stated}
                               : Figure{default_external_temp_c, FigureBasis::default_};
  report.external_source = model.heat.external_source;
  report.age_band = model.heat.age_band;
  report.adjoining_dwelling_c = adjoining_dwelling_c;
  // Starts false for a survey without rooms, so an empty report is not presented as finished; the
  // loop can only clear it.
  report.complete = !model.rooms.empty();
  for (const Room& room : model.rooms) {
    std::optional<RoomHeat> heat =
        room_heat_design(model, room, report.external_temp_c.value, model.heat.age_band);
    if (!heat) continue;
    // Incomplete rooms add what they have so far, so this total is final only when `complete` is
    // true.
    report.total_w += heat->total_w;
    report.complete = report.complete && heat->complete;
    report.rooms.push_back(std::move(*heat));
  }
  return report;
}

}  // namespace planfold
