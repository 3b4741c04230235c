#include "solvaro/survey/history_commands.hpp"

#include <optional>
#include <utility>

#include "planfold/journal.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {
namespace {

// The edit frame for a journal this build reads whole.
core::Result<void> in_readable_draft(SurveyStore& store, std::string_view survey_id,
                                     const std::function<core::Result<void>(OpenSurvey&)>& body) {
  return in_survey(store, survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<void> {
    if (survey.replay.skipped_unknown > 0) return core::fail(std::string(kNewerVersion));
    return body(survey);
  });
}

}  // namespace

core::Result<UndoResult> undo_survey_op(SurveyStore& store, const SurveyRef& args) {
  std::optional<UndoResult> result;
  TRY(in_readable_draft(store, args.survey_id, [&](OpenSurvey& survey) -> core::Result<void> {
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

core::Result<SurveyView> redo_survey_ops(SurveyStore& store, const RedoArgs& args) {
  std::optional<SurveyView> view;
  TRY(in_readable_draft(store, args.survey_id, [&](OpenSurvey& survey) -> core::Result<void> {
    if (!planfold::redo_entries(survey.journal, args.entries))
      return core::fail("That step can't be redone now — the survey has changed since");
    view.emplace(TRY(save_and_view(survey, planfold::replay_journal(survey.journal))));
    return {};
  }));
  return *std::move(view);
}

SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
