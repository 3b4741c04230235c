// The survey journal: the stored form of a survey. A survey is the ordered
// list of every operation recorded for it, each stamped with the moment it
// was recorded; the model is never stored but rebuilt by replaying the
// entries into an empty model.
//
// Entries are held as JSON values, not decoded operations, so an entry this
// build cannot read (an operation of a later build, or a damaged one) is kept
// unchanged, counted by replay and written back. Entries are only appended at
// the end or removed from the end.
//
// The journal does no I/O: a command reads the stored text, works on the
// journal for the length of one call and stores what `write_journal` gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

inline constexpr std::string_view kJournalSchema = "survey/1";

struct Journal {
  // Oldest first; each normally an entry object, but any value read from a
  // stored text stays as it was.
  std::vector<core::json::Value> entries;
  // The schema text of a journal written by a later version; none for this
  // version's own journals, which are written back as "survey/1".
  std::optional<std::string> schema;
  // Envelope members other than "schema" and "entries" (a later version's
  // additions), in byte order of their names: kept so that saving an edit
  // does not drop them, and written after "entries".
  core::json::Object other_members;

  friend bool operator==(const Journal&, const Journal&) = default;
};

// A journal from its stored text. Failures: "not a survey journal: {}" with
// the reader's description, or "unsupported schema '{}' (this build reads
// survey/1)".
core::Result<Journal> read_journal(std::string_view text);

// The stored text: two-space pretty JSON, "schema" then "entries" (then any
// kept envelope members), no final line break. Reading it back gives the
// same journal, and writing that gives the same text.
std::string write_journal(const Journal& journal);

// Appends the entry of `op` made at `at_ms` (stored unchecked).
void push_entry(Journal& journal, std::int64_t at_ms, Op op);

// An entry's "at_ms" as a signed 64-bit integer; fails (with a text no user
// sees) for a value that is not an object or lacks or holds it otherwise.
core::Result<std::int64_t> entry_at_ms(const core::json::Value& entry);

// Removes the last entry; false when there was none.
bool pop_entry(Journal& journal);

// An entry's time and operation. Fails (with a text no user sees) for a
// value that is not an object, lacks "at_ms" or holds it as anything but a
// signed 64-bit integer, or whose operation does not decode. Reads the
// entry without changing it.
core::Result<std::pair<std::int64_t, Op>> decode_entry(const core::json::Value& entry);

struct ReplayResult {
  SurveyModel model;
  // Entries that did not decode; a survey with any is not editable.
  std::uint64_t skipped_unknown = 0;
  // Those of them whose "op" is the word of an operation this build knows
  // (damaged rather than newer); reported nowhere.
  std::uint64_t skipped_known = 0;
  // Entries that decoded but whose operation the model refused.
  std::uint64_t refused = 0;
};

// Every entry applied in order to an empty model; never fails and never
// stops early. The journal is not changed.
ReplayResult replay_journal(const Journal& journal);

// One more entry applied to a replay. Replay is a fold over the entries, so
// replaying a journal and then applying an entry pushed onto it with this
// gives exactly the replay of the longer journal, at the cost of one entry.
void replay_entry(ReplayResult& result, const core::json::Value& entry);

// Removes the trailing run of entries that share the last entry's "at_ms"
// (only the last entry when its "at_ms" is not a signed 64-bit integer) and
// returns it oldest first, as stored. Empty for an empty journal.
std::vector<core::json::Value> undo_batch(Journal& journal);

// Appends entries given back from an undo, unchanged and in order, and
// answers the replay of the longer journal, continued from `replay`, the
// replay of `journal` as it stood. Fails with "redo entry is not an op this
// build knows" (journal unchanged) or "redo would be refused by the model"
// (journal back to its former entries).
core::Result<ReplayResult> redo_entries(Journal& journal, ReplayResult replay,
                                        std::vector<core::json::Value> entries);

}  // namespace planfold
