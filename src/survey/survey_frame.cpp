/*
 * Holds the untemplated half of the frame: bodies arrive as std::function, and the templates in
 * the header carry their typed answers out. in_loaded_survey does the loading and in_survey adds
 * the replay on top of it. An edit then goes through commit_ops to append_ops and save_and_view.
 * The replay is moved along this path instead of copied, so each body can spend it only once.
 */
#include "solvaro/survey/survey_frame.hpp"

#include <fmt/format.h>

#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {

core::Result<void> detail::in_loaded_survey(SurveyStore& store, std::string_view survey_id, Access access,
                                            const std::function<core::Result<void>(LoadedSurvey&)>& body) {
  std::string tenant_id = TRY(survey_tenant_id(store, store.clock->now()));
  // The lock belongs to this local and is released when the function returns, after the body. The
  // db reference in the survey must therefore not be kept beyond the body.
  auto db = TRY(store.db->lock());
  // For an edit, a survey that is not a draft fails here, before its journal is read.
  SurveyRow row = TRY(access == Access::edit ? load_draft_survey(*db, tenant_id, survey_id)
                                             : load_survey_row(*db, tenant_id, survey_id));
  planfold::Journal journal = TRY(read_survey_journal(row));
  LoadedSurvey survey{*db, std::move(tenant_id), std::move(row), std::move(journal)};
  return body(survey);
}

core::Result<void> detail::in_survey(SurveyStore& store, std::string_view survey_id, Access access,
                                     const std::function<core::Result<void>(OpenSurvey&)>& body) {
  return in_loaded_survey(store, survey_id, access, [&](LoadedSurvey& loaded) {
    // The replay has to come first: the next line moves the journal out of `loaded`.
    planfold::ReplayResult replay = planfold::replay_journal(loaded.journal);
    OpenSurvey survey{std::move(loaded), std::move(replay)};
    return body(survey);
  });
}

SurveyView current_view(OpenSurvey& survey) {
  return build_survey_view(survey.row.summary, std::move(survey.replay));
}

core::Result<SurveyView> save_and_view(LoadedSurvey& survey, planfold::ReplayResult replay) {
  // Read now because the replay is moved into the view at the end, and the count is needed both
  // for the row and for the summary.
  const auto room_count = static_cast<std::int64_t>(replay.model.rooms.size());
  // If the save fails, TRY returns before the summary is changed, so its counts and time still
  // describe the stored row.
  survey.row.summary.updated_at =
      TRY(save_survey(survey.db, survey.tenant_id, survey.row.summary.id, survey.journal, room_count));
  survey.row.summary.op_count = static_cast<std::int64_t>(survey.journal.entries.size());
  survey.row.summary.room_count = room_count;
  return build_survey_view(survey.row.summary, std::move(replay));
}

core::Result<SurveyView> commit_ops(OpenSurvey& survey, std::span<const planfold::Op> ops) {
  // Returning here skips the save as well, so `updated_at` stays as it was.
  if (ops.empty()) return current_view(survey);
  // One time is taken for the whole batch, so all entries it adds carry the same value.
  const std::int64_t at_ms = next_at_ms(survey.journal, survey.db.current_time().unix_millis());
  // The replay is given away even when the append fails; after an error, survey.replay must not be
  // read.
  return save_and_view(survey, TRY(append_ops(survey.journal, std::move(survey.replay), at_ms, ops)));
}

core::Result<SurveyView> with_survey(SurveyStore& store, std::string_view survey_id, const BuildOps& build) {
  return in_survey(store, survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<SurveyView> {
    // `build` sees the model before commit_ops moves it, and its operations are held in a separate
    // vector that outlives the commit.
    const std::vector<planfold::Op> ops = TRY(build(survey.replay.model));
    return commit_ops(survey, ops);
  });
}

// The pointer is borrowed from the model and must not outlive it.
core::Result<const planfold::Room*> find_survey_room(const planfold::SurveyModel& model,
                                                     std::string_view room_id) {
  const planfold::Room* room = planfold::find_room(model, room_id);
  if (room == nullptr) return core::fail(fmt::format("Room {} not found", room_id));
  return room;
}

}  // namespace solvaro::survey
