/*
 * Turns a stamp request into plan operations and commits them to a draft survey as one batch. Both
 * commands run inside in_survey, so the journal they look at is the one they change, under a
 * single hold of the database lock. stamp_house_batch takes a plain entry count and strings, so
 * its refusals are decided without touching the store.
 */
#include "solvaro/survey/stamp_commands.hpp"

#include "planfold/stamp.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

core::Result<std::vector<planfold::Op>> stamp_house_batch(std::size_t journal_entries,
                                                          const std::string& archetype_id,
                                                          const std::optional<std::string>& hall_side) {
  // Entries are counted, not rooms: one entry of any sort refuses the stamp, even if the replayed
  // plan has no room.
  if (journal_entries > 0) return core::fail(std::string(planfold::survey_not_empty_sentence));
  const auto archetype = planfold::find_house_archetype(archetype_id);
  if (!archetype) return core::fail(std::string(planfold::unknown_house_template_prefix) + archetype_id);
  const bool hall_right = TRY(planfold::hall_on_right(hall_side));
  return planfold::stamp_house(*archetype, hall_right);
}

core::Result<SurveyView> survey_stamp_house(SurveyStore& store, const StampHouseArgs& args) {
  return in_survey(store, args.survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<SurveyView> {
    const auto ops = TRY(stamp_house_batch(survey.journal.entries.size(), args.archetype_id, args.hall_side));
    // A refused batch has already returned through TRY, so a failed check leaves the journal
    // untouched.
    return commit_ops(survey, ops);
  });
}

// The model judges the room's id and sizes as the six operations are appended.
core::Result<SurveyView> survey_stamp_room(SurveyStore& store, const StampRoomArgs& args) {
  return in_survey(store, args.survey_id, Access::edit, [&](OpenSurvey& survey) -> core::Result<SurveyView> {
    return commit_ops(survey, planfold::stamp_room(args.room_id, args.name, args.width_mm, args.depth_mm));
  });
}

SURVEY_STAMP_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
