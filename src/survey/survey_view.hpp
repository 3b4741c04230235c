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
#include "planfold/codec/display_json.hpp"
#include "planfold/codec/findings_json.hpp"
#include "planfold/codec/heat_json.hpp"
#include "planfold/codec/model_json.hpp"
#include "planfold/display.hpp"
#include "planfold/findings.hpp"
#include "planfold/heat.hpp"
#include "planfold/journal.hpp"
#include "planfold/model.hpp"
#include "solvaro/survey/room_extras.hpp"
#include "solvaro/survey/survey_results.hpp"

namespace solvaro::survey {

struct SurveyView {
  SurveySummary meta;
  planfold::DisplayModel display;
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

constexpr auto json_record(const SurveyView*) {
  using core::json::field;
  return core::json::record<SurveyView>(
      "SurveyView", field("meta", &SurveyView::meta),
      field("display", &SurveyView::display).as<planfold::DisplayModelCodec>(),
      field("model", &SurveyView::model), field("skipped_unknown", &SurveyView::skipped_unknown),
      field("refused", &SurveyView::refused), field("editable", &SurveyView::editable),
      field("room_extras", &SurveyView::room_extras), field("findings", &SurveyView::findings),
      field("heat", &SurveyView::heat));
}

}  // namespace solvaro::survey

// The view's writer and shape are compiled once, in survey_view.cpp, rather
// than in every file of commands answering a view: together they are most of
// such a file's build.
namespace core::json {
struct Shape;
class Shapes;
}  // namespace core::json
template <>
struct core::json::Codec<solvaro::survey::SurveyView> {
  static void write(Writer& out, const solvaro::survey::SurveyView& view);
  static Shape shape(Shapes& named);
};
