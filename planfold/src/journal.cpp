/*
 * Reads and writes the survey journal, a schema word plus a list of timestamped entries, and
 * replays those entries into a model. Entries are kept as raw JSON values and decoded only when
 * replayed or redone, so ones this build cannot decode survive a read and write. Undo cuts the
 * last batch off the list and returns it; redo takes such a list, tries it on a replay result and
 * appends it. Undo does not touch a model, so the caller has to rebuild one from the shortened
 * journal.
 */
#include "planfold/journal.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/json/record.hpp"
#include "core/json/source.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/writer.hpp"
#include "planfold/apply.hpp"
#include "planfold/codec/op_codec.hpp"

namespace planfold {
namespace {

using core::json::Member;
using core::json::Next;
using core::json::Object;
using core::json::TextSource;
using core::json::Value;

// The entries as the reader of a list of values gives them, but read as one
// document: reading each entry alone would start a document, and its arena,
// per entry.
struct EntriesCodec {
  template <class S>
  static core::Result<std::vector<Value>> read(S& in) {
    if (TRY(in.next()) != Next::array)
      return core::json::detail::invalid_kind<S, std::vector<Value>>(in, "a sequence");
    // Takes the whole array in one go, then moves the elements out one by one, so the entries need
    // no second parse.
    Value all = TRY(in.take_value());
    std::vector<Value> entries;
    entries.reserve(all.as_array().size());
    for (Value& entry : all.as_array()) entries.push_back(std::move(entry).payload());
    return entries;
  }
  static void write(core::json::Writer& out, const std::vector<Value>& entries) {
    core::json::Codec<std::vector<Value>>::write(out, entries);
  }
};

// The envelope's own members; the array form [schema, entries] reads as the
// object does.
struct Envelope {
  std::string schema;
  std::vector<Value> entries;
};
constexpr auto json_record(const Envelope*) {
  using core::json::field;
  return core::json::record<Envelope>("Envelope", field("schema", &Envelope::schema),
                                      field("entries", &Envelope::entries).as<EntriesCodec>());
}

// Carries the known fields and the leftover members side by side; the array form has no names, so
// it leaves `other_members` empty.
struct ReadEnvelope {
  Envelope envelope;
  Object other_members;
};

// The object form by the record rules, except that members naming no field
// are kept rather than skipped.
core::Result<ReadEnvelope> read_envelope_object(TextSource& in) {
  constexpr auto& table = core::json::record_of<Envelope>;
  constexpr auto names = table.names();
  ReadEnvelope out;
  std::array<bool, table.size()> seen{};
  auto cursor = TRY(in.begin_object());
  std::string_view key;
  while (TRY(in.next_key(cursor, key))) {
    const std::size_t index = table.field_index(key);
    // The table answers its own size for a name it does not know. The name is copied before
    // reading on, since `key` is only a view of text held elsewhere.
    if (index == table.size()) {
      std::string name(key);
      TRY(in.colon());
      Value value = TRY(core::json::Codec<Value>::read(in));
      out.other_members.push_back(Member{std::move(name), std::move(value)});
      continue;
    }
    // A repeated `schema` or `entries` is an error, unlike a repeated unknown name, where the last
    // value wins.
    if (seen[index]) return std::unexpected(in.fail(core::json::duplicate_field(names[index])));
    seen[index] = true;
    TRY(in.colon());
    TRY(core::json::detail::read_field_at<Envelope>(index, in, out.envelope));
  }
  // Checked in table order, so when both fields are absent the error names `schema`.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i]) return std::unexpected(in.fail(core::json::missing_field(names[i])));
  }
  // One member per name, the last one winning, in byte order.
  Value others = Value(std::move(out.other_members)).payload();
  out.other_members = std::move(others.as_object());
  return out;
}

core::Result<ReadEnvelope> read_envelope(std::string_view text) {
  TextSource in(text);
  ReadEnvelope out;
  switch (TRY(in.next())) {
    case Next::object:
      out = TRY(read_envelope_object(in));
      break;
    case Next::array:
      out.envelope = TRY(core::json::detail::read_array_form<Envelope>(in));
      break;
    default:
      return core::json::detail::invalid_kind<TextSource, ReadEnvelope>(
          in, core::json::struct_expectation<Envelope>());
  }
  TRY(in.finish());
  return out;
}

// A version piece after the major one: an unsigned decimal with an optional
// "+"; anything else, or a value beyond 64 bits, counts as 0.
std::uint64_t version_piece(std::string_view piece) {
  // `from_chars` does not accept a plus sign, so one is removed first; "++2" still fails and
  // counts as 0.
  if (piece.starts_with('+')) piece.remove_prefix(1);
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // `from_chars` stops at the first character that is not a digit, so the end is compared too:
  // "2b" gives 0, not 2.
  if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

struct SchemaCheck {
  bool supported = false;
  bool later = false;
};

// "survey/1" with any minor pieces; later than this build's when a piece
// after the major one is not 0 (this build's own version has none).
SchemaCheck check_schema(std::string_view schema) {
  constexpr std::string_view prefix = "survey/";
  if (!schema.starts_with(prefix)) return {};
  std::string_view rest = schema.substr(prefix.size());
  const std::size_t dot = rest.find('.');
  // Without a dot, `substr` takes the whole rest. Comparing the full piece keeps "survey/10" from
  // passing as version 1.
  if (rest.substr(0, dot) != "1") return {};
  SchemaCheck out{.supported = true};
  if (dot == std::string_view::npos) return out;
  rest.remove_prefix(dot + 1);
  // Walks the pieces until one is not 0: "survey/1.0.0" is not later, while "survey/1.0.3" is,
  // found at its second minor piece.
  for (;;) {
    const std::size_t next = rest.find('.');
    if (version_piece(rest.substr(0, next)) != 0) {
      out.later = true;
      break;
    }
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next + 1);
  }
  return out;
}

}  // namespace

// Fails for a value that is not an object, for a missing `at_ms`, and for one that does not
// convert to a 64-bit integer.
core::Result<std::int64_t> entry_at_ms(const Value& entry) {
  if (!entry.is_object())
    return core::fail(core::json::invalid_type(core::json::unexpected_phrase(entry), "struct Entry"));
  const Value* at = entry.find("at_ms");
  if (at == nullptr) return core::fail(core::json::missing_field("at_ms"));
  return core::json::from_value<std::int64_t>(*at);
}

core::Result<Journal> read_journal(std::string_view text) {
  auto read = read_envelope(text);
  if (!read) return core::fail(fmt::format("not a survey journal: {}", read.error().message));
  Envelope& envelope = read->envelope;
  const SchemaCheck schema = check_schema(envelope.schema);
  if (!schema.supported)
    return core::fail(fmt::format("unsupported schema '{}' (this build reads survey/1)", envelope.schema));
  Journal out;
  out.entries = std::move(envelope.entries);
  // Kept only for a later version, so that writing the journal does not relabel it as this
  // build's. An equivalent spelling such as "survey/1.0" is dropped and written back as
  // `kJournalSchema`.
  if (schema.later) out.schema = std::move(envelope.schema);
  out.other_members = std::move(read->other_members);
  return out;
}

std::string write_journal(const Journal& journal) {
  core::json::Writer out(core::json::Layout::pretty);
  out.begin_object();
  out.key("schema");
  out.string(journal.schema ? std::string_view(*journal.schema) : kJournalSchema);
  out.key("entries");
  out.begin_array();
  for (const Value& entry : journal.entries) out.value(entry);
  out.end_array();
  // Members this build does not know go after the entries, so they outlast a read and write
  // although their place in the object may change.
  for (const Member& member : journal.other_members) {
    out.key(member.key);
    out.value(member.value);
  }
  out.end_object();
  return out.take();
}

// Adds to the journal alone; applying the op to a model is the caller's job. Ops pushed with the
// same `at_ms` are later undone together.
void push_entry(Journal& journal, std::int64_t at_ms, Op op) {
  journal.entries.push_back(entry_value(at_ms, op));
}

bool pop_entry(Journal& journal) {
  if (journal.entries.empty()) return false;
  journal.entries.pop_back();
  return true;
}

// The time is read first, so an entry lacking both a valid time and a known op reports the time.
core::Result<std::pair<std::int64_t, Op>> decode_entry(const Value& entry) {
  const std::int64_t at_ms = TRY(entry_at_ms(entry));
  Op op = TRY(decode_op(entry, OpSource::journal));
  return std::pair<std::int64_t, Op>(at_ms, std::move(op));
}

// Never stops the replay: failures are only counted. `skipped_known` is a subset of
// `skipped_unknown`, for entries that name a known op but still do not decode, and `refused`
// counts ops that decoded but that the model turned down.
void replay_entry(ReplayResult& result, const Value& entry) {
  auto decoded = decode_entry(entry);
  if (!decoded) {
    ++result.skipped_unknown;
    if (names_known_op(entry)) ++result.skipped_known;
    return;
  }
  if (!apply_op(result.model, decoded->second)) ++result.refused;
}

ReplayResult replay_journal(const Journal& journal) {
  ReplayResult result;
  for (const Value& entry : journal.entries) replay_entry(result, entry);
  return result;
}

std::vector<Value> undo_batch(Journal& journal) {
  auto& entries = journal.entries;
  if (entries.empty()) return {};
  // A batch is the run of entries at the end sharing one `at_ms`: times 10, 20, 20 lose the last
  // two. If the last entry has no readable time it is removed alone, and an unreadable one further
  // back ends the run.
  std::size_t first = entries.size() - 1;
  if (auto last = entry_at_ms(entries.back())) {
    while (first > 0) {
      auto before = entry_at_ms(entries[first - 1]);
      if (!before || *before != *last) break;
      --first;
    }
  }
  const auto from = entries.begin() + static_cast<std::ptrdiff_t>(first);
  // The entries are moved out before the erase, and keep their journal order so that they can be
  // redone as they were.
  std::vector<Value> removed(std::make_move_iterator(from), std::make_move_iterator(entries.end()));
  entries.erase(from, entries.end());
  return removed;
}

core::Result<ReplayResult> redo_entries(Journal& journal, ReplayResult replay, std::vector<Value> entries) {
  // All entries are decoded before anything changes, so an unknown op leaves the journal
  // untouched.
  for (const Value& entry : entries) {
    if (!decode_entry(entry)) return core::fail("redo entry is not an op this build knows");
  }
  // The replay passed in may already hold refusals from earlier entries, so only an increase
  // counts against the redo.
  const std::uint64_t refused_before = replay.refused;
  const std::size_t former_size = journal.entries.size();
  for (Value& entry : entries) {
    // Stored entries keep their members in byte order.
    entry.canonicalize();
    replay_entry(replay, entry);
    journal.entries.push_back(std::move(entry));
  }
  if (replay.refused > refused_before) {
    // Cuts off the appended entries again. The changed model needs no repair, because `replay` is
    // this function's own copy and is dropped; on success the caller must take the returned one.
    journal.entries.resize(former_size);
    return core::fail("redo would be refused by the model");
  }
  return replay;
}

}  // namespace planfold
