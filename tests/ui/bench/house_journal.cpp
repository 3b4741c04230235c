// Prints the journal of the benchmarks' generated 20-room house as the
// program stores it, so the browser benchmark draws a survey made natively.
#include <cstdint>
#include <cstdio>

#include "generated_house.hpp"
#include "planfold/journal.hpp"

int main() {
  planfold::Journal journal;
  std::int64_t at_ms = 1'765'000'000'000;
  for (planfold::Op& op : planfold::bench::generated_house_ops()) planfold::push_entry(journal, at_ms++, std::move(op));
  const std::string text = planfold::write_journal(journal);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
