// The journal on any text: reading never crashes; a journal read is written
// and read back unchanged, keeps every entry through replay, and undo then
// redo either restores its text or fails leaving it as it was. Applying the
// last entry to the replay of the rest equals the full replay.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "planfold/journal.hpp"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool same_replay(const planfold::ReplayResult& a, const planfold::ReplayResult& b) {
  return a.model == b.model && a.skipped_unknown == b.skipped_unknown && a.skipped_known == b.skipped_known &&
         a.refused == b.refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = planfold::read_journal(text);
  if (!read) {
    check(!read.error().message.empty());
    return 0;
  }
  planfold::Journal journal = std::move(*read);
  const std::string written = planfold::write_journal(journal);
  auto again = planfold::read_journal(written);
  check(again && *again == journal && planfold::write_journal(*again) == written);

  const planfold::ReplayResult full = planfold::replay_journal(journal);
  check(full.skipped_known <= full.skipped_unknown);
  check(full.skipped_unknown + full.refused <= journal.entries.size());
  if (!journal.entries.empty()) {
    planfold::Journal shorter = journal;
    shorter.entries.pop_back();
    planfold::ReplayResult running = planfold::replay_journal(shorter);
    planfold::replay_entry(running, journal.entries.back());
    check(same_replay(running, full));
  }

  const std::size_t count = journal.entries.size();
  auto undone = planfold::undo_batch(journal);
  check(count == 0 ? undone.empty() : !undone.empty());
  check(journal.entries.size() + undone.size() == count);
  const planfold::Journal before_redo = journal;
  if (auto redone = planfold::redo_entries(journal, planfold::replay_journal(journal), std::move(undone))) {
    check(planfold::write_journal(journal) == written);
    check(same_replay(*redone, planfold::replay_journal(journal)));
  } else {
    check(journal == before_redo);
  }
  return 0;
}
