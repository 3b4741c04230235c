// Prints the benchmarks' generated house for the browser benchmarks:
//   generated-house journal  the 20-room house's journal as the program stores
//                            it, which the survey canvas benchmark draws
//   generated-house view     the furnished house's survey view as
//                            get_survey_display answers it, for the export
//                            benchmark
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/writer.hpp"
#include "generated_house.hpp"
#include "planfold/journal.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace {

// A fixed start instead of the clock keeps the entries' stamps the same from run to run.
constexpr std::int64_t kFirstAtMs = 1'765'000'000'000;

// Stamps the operations one millisecond apart, in the order they are generated: the first gets
// kFirstAtMs, the third kFirstAtMs + 2. The text is written by its length, with no newline added.
int print_journal() {
  planfold::Journal journal;
  std::int64_t at_ms = kFirstAtMs;
  for (planfold::Op& op : planfold::bench::generated_house_ops()) planfold::push_entry(journal, at_ms++, std::move(op));
  const std::string text = planfold::write_journal(journal);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int print_view() {
  planfold::Journal journal;
  std::int64_t at_ms = kFirstAtMs;
  for (const planfold::Op& op : planfold::bench::furnished_house_ops()) planfold::push_entry(journal, at_ms++, op);
  // Built after the loop because op_count is taken from the filled journal. room_count is the
  // number expected from the generator, not one counted in the model, which is what gives the
  // check below its meaning.
  solvaro::survey::SurveySummary summary{.id = "house",
                                         .name = "Generated house",
                                         .op_count = static_cast<std::int64_t>(journal.entries.size()),
                                         .room_count = 2 * planfold::bench::rooms_per_storey,
                                         .status = "draft",
                                         .created_at = "2025-03-03T12:00:00.000Z",
                                         .updated_at = "2025-03-03T12:00:00.000Z"};
  const auto view = solvaro::survey::build_survey_view(summary, planfold::replay_journal(journal));
  // A refused operation or a wrong number of rooms would give the benchmark a smaller house than
  // intended, so nothing goes to standard output and the exit status is 1.
  if (view.refused != 0 || view.model.rooms.size() != static_cast<std::size_t>(summary.room_count)) {
    std::fputs("generated-house: the furnished house did not replay whole\n", stderr);
    return 1;
  }
  std::fputs(core::json::to_text(view).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument count but one becomes the empty text, which matches neither mode and falls
  // through to the usage line and status 2.
  const std::string_view output = argc == 2 ? argv[1] : "";
  if (output == "journal") return print_journal();
  if (output == "view") return print_view();
  std::fputs("usage: generated-house journal|view\n", stderr);
  return 2;
}
