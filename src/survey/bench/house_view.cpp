// Prints the survey view of the furnished generated house as get_survey_display
// answers it, for the interface's export benchmark.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/json/writer.hpp"
#include "generated_house.hpp"
#include "planfold/journal.hpp"
#include "solvaro/survey/survey_view.hpp"

// Fills a journal from the generator with fixed stamps one millisecond apart, replays it and
// builds the view from the result. Exits with 0 after printing, or with 1 and an empty standard
// output when the house is incomplete.
int main() {
  planfold::Journal journal;
  std::int64_t at_ms = 1'765'000'000'000;
  for (const planfold::Op& op : planfold::bench::furnished_house_ops()) planfold::push_entry(journal, at_ms++, op);
  // Needs the filled journal for op_count; room_count is the expected number.
  solvaro::survey::SurveySummary summary{.id = "house",
                                         .name = "Generated house",
                                         .op_count = static_cast<std::int64_t>(journal.entries.size()),
                                         .room_count = 2 * planfold::bench::rooms_per_storey,
                                         .status = "draft",
                                         .created_at = "2025-03-03T12:00:00.000Z",
                                         .updated_at = "2025-03-03T12:00:00.000Z"};
  const auto view = solvaro::survey::build_survey_view(summary, planfold::replay_journal(journal));
  // Compares the replayed model with that expectation, so a partly refused house is never measured
  // as if it were the full one.
  if (view.refused != 0 || view.model.rooms.size() != static_cast<std::size_t>(summary.room_count)) {
    std::fputs("survey-house-view: the furnished house did not replay whole\n", stderr);
    return 1;
  }
  std::fputs(core::json::to_text(view).c_str(), stdout);
  return 0;
}
