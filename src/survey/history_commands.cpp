#include "solvaro/survey/history_commands.hpp"

#include <utility>

#include "planfold/journal.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {
namespace {

// The edit frame for a journal this build reads whole.
template <class R>
core::Result<R> in_readable_draft(SurveyStore& store, std::string_view survey_id,
                                  const std::function<core::Result<R>(OpenSurvey&)>& body) {
  return in_survey(store, survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<R> {
    if (survey.replay.skipped_unknown > 0) return core::fail(std::string(kNewerVersion));
    return body(survey);
  });
}

}  // namespace

core::Result<UndoResult> undo_survey_op(SurveyStore& store, const SurveyRef& args) {
  return in_readable_draft<UndoResult>(
      store, args.survey_id, [&](OpenSurvey& survey) -> core::Result<UndoResult> {
        std::vector<core::json::Value> undone = planfold::undo_batch(survey.journal);
        if (undone.empty()) return UndoResult{current_view(survey), {}};
        return UndoResult{TRY(save_and_view(survey, planfold::replay_journal(survey.journal))),
                          std::move(undone)};
      });
}

core::Result<SurveyView> redo_survey_ops(SurveyStore& store, const RedoArgs& args) {
  return in_readable_draft<SurveyView>(
      store, args.survey_id, [&](OpenSurvey& survey) -> core::Result<SurveyView> {
        auto redone = planfold::redo_entries(survey.journal, std::move(survey.replay), args.entries);
        if (!redone) return core::fail("That step can't be redone now — the survey has changed since");
        return save_and_view(survey, std::move(*redone));
      });
}

SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
