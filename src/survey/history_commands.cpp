#include "solvaro/survey/history_commands.hpp"

#include <optional>
#include <utility>

#include "planfold/journal.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {
namespace {

// The edit frame for a journal this build reads whole.
core::Result<void> in_readable_draft(AppState& state, std::string_view survey_id,
                                     const std::function<core::Result<void>(OpenSurvey&)>& body) {
  return in_survey(state, survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<void> {
    if (survey.replay.skipped_unknown > 0) return core::fail(std::string(kNewerVersion));
    return body(survey);
  });
}

}  // namespace

core::Result<UndoResult> undo_survey_op(AppState& state, std::string_view survey_id) {
  std::optional<UndoResult> result;
  TRY(in_readable_draft(state, survey_id, [&](OpenSurvey& survey) -> core::Result<void> {
    std::vector<core::json::Value> undone = planfold::undo_batch(survey.journal);
    if (undone.empty()) {
      result.emplace(UndoResult{current_view(survey), {}});
      return {};
    }
    result.emplace(
        UndoResult{TRY(save_and_view(survey, planfold::replay_journal(survey.journal))), std::move(undone)});
    return {};
  }));
  return *std::move(result);
}

core::Result<SurveyView> redo_survey_ops(AppState& state, std::string_view survey_id,
                                         std::vector<core::json::Value> entries) {
  std::optional<SurveyView> view;
  TRY(in_readable_draft(state, survey_id, [&](OpenSurvey& survey) -> core::Result<void> {
    if (!planfold::redo_entries(survey.journal, std::move(entries)))
      return core::fail("That step can't be redone now — the survey has changed since");
    view.emplace(TRY(save_and_view(survey, planfold::replay_journal(survey.journal))));
    return {};
  }));
  return *std::move(view);
}

}  // namespace solvaro::survey
