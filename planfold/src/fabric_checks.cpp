/*
 * Tests a survey's roofs, walls, openings and rooms against fixed fabric rules and returns what
 * fails, leaving the model untouched. The room checks walk rooms in stored order, so their
 * findings come out in a repeatable order. Recorded words are compared through is_word, where an
 * absent value matches nothing, while far sides come from wall_faces and ceiling_faces, so a
 * change to those rules shifts the findings here too. No check needs another to have run first.
 */
#include "planfold/fabric_checks.hpp"

#include <algorithm>
#include <limits>

#include "planfold/facing.hpp"
#include "planfold/floor_lint.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// Eaves at or below this height make a sloping room a room in the roof.
constexpr std::int64_t room_in_roof_max_eaves_mm = 1800;
// RdSAP takes at most seven storey levels and four extensions.
constexpr std::int64_t rdsap_storey_span_limit = 7;
// The first count that is too many, since it is compared with >=: four extensions pass, a fifth is
// flagged.
constexpr std::size_t rdsap_extension_limit = 5;

bool is_word(const std::optional<std::string>& stored, std::string_view word) {
  return stored && word_matches(*stored, word);
}

void check_roof(std::uint8_t part, const Roof& roof, std::vector<RoofIssue>& issues) {
  // The returned reference points into `issues` and lasts only until the next add, so extra fields
  // must be filled in straight away.
  const auto add = [&](RoofIssueKind kind) -> RoofIssue& {
    RoofIssue& issue = issues.emplace_back();
    issue.building_part = part;
    issue.kind = kind;
    return issue;
  };

  // An unrecorded void also gets this finding, because is_word is false for an absent value.
  if (is_word(roof.access, "none") && !is_word(roof.void_, "none")) add(RoofIssueKind::no_access);

  std::optional<std::int64_t> counted;
  // "None" counts as 0 mm whatever depth is stored beside it. Otherwise only a recorded depth
  // under the target counts: 150 is reported against 270, while 270 itself or no recorded depth is
  // not.
  if (is_word(roof.insulation_at, "none")) {
    counted = 0;
  } else if (roof.insulation_mm && *roof.insulation_mm < target_loft_insulation_mm) {
    counted = roof.insulation_mm;
  }
  if (counted) {
    RoofIssue& issue = add(RoofIssueKind::thin_insulation);
    issue.insulation_mm = counted;
    issue.target_mm = target_loft_insulation_mm;
  }

  if (is_word(roof.void_, "boarded")) add(RoofIssueKind::boarded_loft);
  if (is_word(roof.void_, "habitable") && is_word(roof.insulation_at, "ceiling")) {
    add(RoofIssueKind::insulation_below_habitable_void);
  }
  // Trusses are not designed to carry a floor in the loft.
  const bool loaded_void = is_word(roof.void_, "habitable") || is_word(roof.void_, "boarded") ||
                           is_word(roof.void_, "unheated_room");
  if (is_word(roof.structure, "timber_truss") && loaded_void) add(RoofIssueKind::loaded_trussed_roof);

  // A covering outside the known list gives no finding, as it cannot be told whether it is a
  // pitched one.
  if (is_word(roof.underlay, "none") && roof.covering && is_known_roof_covering(*roof.covering) &&
      !is_flat_roof_covering(*roof.covering)) {
    add(RoofIssueKind::no_underlay);
  }
  if (roof.covering && roof.pitch_deg) {
    const std::optional<double> minimum = minimum_pitch_deg(*roof.covering);
    if (minimum && *roof.pitch_deg < *minimum) {
      RoofIssue& issue = add(RoofIssueKind::pitch_below_minimum);
      issue.pitch_deg = roof.pitch_deg;
      issue.minimum_pitch_deg = minimum;
      issue.covering = roof.covering;
    }
  }
}

}  // namespace

std::vector<RoofIssue> roof_issues(const SurveyModel& model) {
  std::vector<RoofIssue> issues;
  for (const std::uint8_t part : building_parts(model)) {
    if (const Roof* roof = find_roof(model, part)) {
      check_roof(part, *roof, issues);
      continue;
    }
    // With no roof record, only rooms whose ceiling answer really hangs on the roof are counted. A
    // stated ceiling or a covering room above settles the matter earlier in ceiling_faces, so a
    // part made up of such rooms gets no finding.
    const auto unrecorded = std::ranges::count_if(model.rooms, [&](const Room& room) {
      return room.building_part == part &&
             ceiling_faces(model, room.id).source == FacingSource::roof_not_recorded;
    });
    if (unrecorded > 0) {
      RoofIssue issue;
      issue.building_part = part;
      issue.kind = RoofIssueKind::not_recorded;
      issue.rooms_affected = static_cast<std::uint64_t>(unrecorded);
      issues.push_back(std::move(issue));
    }
  }
  return issues;
}

std::vector<RoomIndex> impossible_openings(const SurveyModel& model) {
  std::vector<RoomIndex> found;
  for (const Room& room : model.rooms) {
    for (Index i = 0; i < room.openings.size(); ++i) {
      // Equal head and sill count as well, since such an opening has no height.
      if (room.openings[i].head_mm <= room.openings[i].sill_mm) found.emplace_back(room.id, i);
    }
  }
  return found;
}

std::vector<RoomIndex> unstated_knee_walls(const SurveyModel& model) {
  std::vector<RoomIndex> found;
  for (const Room& room : model.rooms) {
    if (!room.ceiling_shape) continue;
    for (const Index k : room.ceiling_shape->slope_wall_idxs) {
      // An index past the room's walls is skipped here, because wall_faces would return no value
      // for it and it would be reported as a wall.
      if (k < room.walls.size() && !wall_faces(model, room.id, k).value) found.emplace_back(room.id, k);
    }
  }
  return found;
}

std::vector<BuildupConflict> buildup_conflicts(const SurveyModel& model, std::int64_t tolerance_mm) {
  std::vector<BuildupConflict> found;
  for (const Room& room : model.rooms) {
    for (Index j = 0; j < room.walls.size(); ++j) {
      const Wall& wall = room.walls[j];
      const std::optional<std::int64_t> layers = layers_thickness_mm(wall);
      // Only the wall's own thickness is compared; one inherited from the room says nothing about
      // this wall's layers.
      if (!layers || !wall.thickness_mm) continue;
      // Wide enough that no stored pair overflows.
      const __int128 difference = static_cast<__int128>(*wall.thickness_mm) - *layers;
      // The tolerance itself still agrees: with 20, a stated 300 against layers of 280 passes and
      // against 275 is reported.
      if ((difference < 0 ? -difference : difference) > tolerance_mm) {
        found.push_back({room.id, j, *wall.thickness_mm, *layers});
      }
    }
  }
  return found;
}

std::vector<CillFinding> cills_blocking_insulation(const SurveyModel& model, std::int64_t insulation_mm) {
  std::vector<CillFinding> found;
  for (const Room& room : model.rooms) {
    for (Index i = 0; i < room.openings.size(); ++i) {
      const Opening& opening = room.openings[i];
      // For a wall with no stated adjacency, the window itself makes wall_faces answer external,
      // unless a neighbouring room runs along the wall.
      if (opening.kind != OpeningKind::window) continue;
      // Exactly the word: a stated "External" is not taken as outside.
      if (wall_faces(model, room.id, opening.wall_idx).value != external_word) continue;
      // With no cill recorded the whole insulation depth is the shortfall. A recorded cill of 60
      // against 100 falls short by 40, and one of 100 passes.
      if (!opening.cill) {
        found.push_back({room.id, i, opening.id, opening.wall_idx, std::nullopt, insulation_mm, false});
      } else if (const std::int64_t projection = opening.cill->projection_mm; projection < insulation_mm) {
        std::int64_t shortfall = 0;
        // The projection is below the insulation here, so the true difference is positive and can
        // only overflow upwards, which makes the largest value the right clamp.
        if (__builtin_sub_overflow(insulation_mm, projection, &shortfall)) {
          shortfall = std::numeric_limits<std::int64_t>::max();
        }
        found.push_back({room.id, i, opening.id, opening.wall_idx, projection, shortfall, true});
      }
    }
  }
  return found;
}

bool exceeds_rdsap_storey_span(const SurveyModel& model) {
  // minmax must not be given an empty range.
  if (model.rooms.empty()) return false;
  const auto [lowest, highest] = std::ranges::minmax(model.rooms, {}, &Room::storey);
  // Widened before subtracting so that extreme storeys cannot overflow. Storeys -1 to 5 differ by
  // 6 and pass; -1 to 6 differ by 7 and are flagged.
  return static_cast<std::int64_t>(highest.storey) - lowest.storey >= rdsap_storey_span_limit;
}

bool exceeds_rdsap_extension_count(const SurveyModel& model) {
  const std::vector<std::uint8_t> parts = building_parts(model);
  const auto extensions = std::ranges::count_if(parts, [](std::uint8_t part) { return part != 0; });
  return static_cast<std::size_t>(extensions) >= rdsap_extension_limit;
}

std::optional<bool> room_in_roof(const SurveyModel& model, std::string_view room_id) {
  const Room* room = find_room(model, room_id);
  if (!room || !room->ceiling_shape || room->ceiling_shape->kind == "flat" ||
      !room->ceiling_shape->eaves_height_mm) {
    return std::nullopt;
  }
  // Tested after the eaves height, so a mansard room without one still gives none rather than
  // false.
  if (const Roof* roof = find_roof(model, room->building_part); roof && is_word(roof->shape, "mansard")) {
    return false;
  }
  return *room->ceiling_shape->eaves_height_mm <= room_in_roof_max_eaves_mm;
}

}  // namespace planfold
