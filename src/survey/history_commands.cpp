/*
 * Takes the last command off a survey's journal, or puts one back. Undo starts from the loaded
 * journal, cuts it and replays the remainder itself; redo starts from a survey that is already
 * replayed and extends that replay. Both refuse entries this build cannot read before anything is
 * saved, and both finish through save_and_view.
 */
#include "solvaro/survey/history_commands.hpp"

#include <algorithm>
#include <utility>

#include "planfold/journal.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

// Replays only the entries the undo keeps; the ones it takes off are decoded
// for the newer-version check alone.
core::Result<UndoResult> undo_survey_op(SurveyStore& store, const SurveyRef& args) {
  return in_loaded_survey(store, args.survey_id, Access::edit, [&](LoadedSurvey& survey) -> core::Result<UndoResult> {
    // Has to run before the replay, since it shortens survey.journal. With at_ms values 10, 20, 20
    // it hands back the two entries at 20 and leaves the one at 10 to be replayed.
    std::vector<core::json::Value> undone = planfold::undo_batch(survey.journal);
    planfold::ReplayResult kept = planfold::replay_journal(survey.journal);
    const bool all_read = std::ranges::all_of(
        undone, [](const core::json::Value& entry) { return planfold::decode_entry(entry).has_value(); });
    if (kept.skipped_unknown > 0 || !all_read) return core::fail(std::string(kNewerVersion));
    // An empty list passes the all_of check above, so an empty journal gets this far and returns
    // without saving.
    if (undone.empty()) return UndoResult{build_survey_view(survey.row.summary, std::move(kept)), {}};
    return UndoResult{TRY(save_and_view(survey, std::move(kept))), std::move(undone)};
  });
}

core::Result<SurveyView> redo_survey_ops(SurveyStore& store, const RedoArgs& args) {
  return in_survey(
      store, args.survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<SurveyView> {
        if (survey.replay.skipped_unknown > 0) return core::fail(std::string(kNewerVersion));
        // The replay is moved from here, so its skipped_unknown count has to be read beforehand.
        auto redone = planfold::redo_entries(survey.journal, std::move(survey.replay), args.entries);
        if (!redone) return core::fail("That step can't be redone now — the survey has changed since");
        return save_and_view(survey, std::move(*redone));
      });
}

SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
