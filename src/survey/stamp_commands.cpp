#include "solvaro/survey/stamp_commands.hpp"

#include "planfold/stamp.hpp"

namespace solvaro::survey {

core::Result<std::vector<planfold::Op>> stamp_house_batch(std::size_t journal_entries,
                                                          const std::string& archetype_id,
                                                          const std::optional<std::string>& hall_side) {
  if (journal_entries > 0) return core::fail(std::string(planfold::survey_not_empty_sentence));
  const auto archetype = planfold::find_house_archetype(archetype_id);
  if (!archetype) return core::fail(std::string(planfold::unknown_house_template_prefix) + archetype_id);
  const bool hall_right = TRY(planfold::hall_on_right(hall_side));
  return planfold::stamp_house(*archetype, hall_right);
}

}  // namespace solvaro::survey
