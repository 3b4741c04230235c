// The view every command that opens or edits a survey answers with: the
// survey as listed, the model replayed from its journal, the display model
// the editor draws, the replay's counts, whether the survey may be edited,
// and the derived figures of the editor's panels. Built from a replay; it
// reads no database and changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "planfold/display.hpp"
#include "planfold/elements.hpp"
#include "planfold/facing.hpp"
#include "planfold/findings.hpp"
#include "planfold/heat.hpp"
#include "planfold/journal.hpp"
#include "planfold/model.hpp"
#include "solvaro/survey/survey_results.hpp"

namespace solvaro::survey {

// A wall whose length alone would close the open ring, in whole mm.
struct SingleWallCloseMm {
  planfold::Index wall_idx = 0;
  std::int64_t delta_mm = 0;
  std::int64_t new_length_mm = 0;
};

struct DerivedWall {
  planfold::Index wall_idx = 0;
  std::optional<std::int64_t> layers_thickness_mm;
  std::int64_t proposed_addition_mm = 0;
  bool has_cavity = false;
  planfold::Facing faces;
};

// What the editor's panels show of one room beside its drawing.
struct RoomExtras {
  std::string room_id;
  bool can_snap_close = false;                        // open, three walls or more, gap at most 0.15 m
  std::vector<SingleWallCloseMm> single_wall_closes;  // empty once closed
  std::vector<DerivedWall> walls_derived;
  planfold::Facing ceiling_faces;
  std::optional<std::int64_t> ceiling_layers_thickness_mm;
  std::optional<std::int64_t> ceiling_insulation_mm;
  std::optional<bool> room_in_roof;
  planfold::RoomElements elements;
};

struct DisplayRooms {
  planfold::DisplayModel rooms;
};

struct SurveyView {
  SurveySummary meta;
  DisplayRooms display;
  planfold::SurveyModel model;
  std::uint64_t skipped_unknown = 0;
  std::uint64_t refused = 0;
  bool editable = false;  // nothing skipped and the status exactly "draft"
  std::vector<RoomExtras> room_extras;
  planfold::SurveyFindings findings;
  planfold::HeatReport heat;
};

std::vector<RoomExtras> build_room_extras(const planfold::SurveyModel& model);

// The view of the replayed survey; `meta` is the summary as given.
SurveyView build_survey_view(SurveySummary summary, planfold::ReplayResult replay);

}  // namespace solvaro::survey
