/*
 * Exercises a journal from stored text to model and back. read_journal keeps each entry as raw
 * JSON, decode_entry turns one into a time and an operation, and replay applies them in order to a
 * model; write_journal prints a fixed layout. Because entries stay raw, replay can skip an unknown
 * or damaged one and a save still writes it back. Undo hands out the removed entries, and
 * redo_entries takes them together with a replay of the journal as it stands.
 */
#include "planfold/journal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "codec/sample_ops.hpp"
#include "core/json/reader.hpp"
#include "planfold/codec/op_codec.hpp"
#include "random_ops.hpp"

namespace planfold {
namespace {

using core::json::Value;

// A failed parse is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The default Value lets the caller run on, so one bad text may cause several failures.
Value json(std::string_view text) {
  auto value = core::json::parse_payload(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : Value();
}

// Stores entries without decoding them, so a test can hold ones push_entry would not produce, such
// as a bare string or an unknown operation.
Journal journal_of(std::initializer_list<std::string_view> entries) {
  Journal out;
  for (std::string_view entry : entries) out.entries.push_back(json(entry));
  return out;
}

constexpr std::string_view kEmptyText = "{\n  \"schema\": \"survey/1\",\n  \"entries\": []\n}";

// ---- The stored text -------------------------------------------------------

TEST(JournalText, AnEmptyJournalIsFourLinesWithoutAFinalBreak) {
  EXPECT_EQ(write_journal(Journal{}), kEmptyText);
  auto back = read_journal(kEmptyText);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(*back == Journal{});
}

TEST(JournalText, WritesEntriesInTheCanonicalLayout) {
  // Members out of order, other spacing, a repeated member, nested records,
  // floats of every form and a string needing escapes.
  constexpr std::string_view stored = R"( {"entries":[
    {"op":"set_roof","part":1,"at_ms":-3,"part":2,
     "roof":{"pitch_deg":35.0,"note":"a/b \"é\"\t\u0001","insulation_mm":100,"covering":null}},
    {"at_ms":9,"op":"set_wall_layers","room_id":"r","wall_idx":0,"layers":[]},
    {"x":{},"big":1e16,"small":1.5e-7,"mid":0.00001,"neg":-2.5e300},
    [],
    "text"
  ],"schema":"survey/1.0"} )";
  constexpr std::string_view canonical = R"({
  "schema": "survey/1",
  "entries": [
    {
      "at_ms": -3,
      "op": "set_roof",
      "part": 2,
      "roof": {
        "covering": null,
        "insulation_mm": 100,
        "note": "a/b \"é\"\t\u0001",
        "pitch_deg": 35.0
      }
    },
    {
      "at_ms": 9,
      "layers": [],
      "op": "set_wall_layers",
      "room_id": "r",
      "wall_idx": 0
    },
    {
      "big": 1e+16,
      "mid": 0.00001,
      "neg": -2.5e+300,
      "small": 1.5e-7,
      "x": {}
    },
    [],
    "text"
  ]
})";
  auto journal = read_journal(stored);
  ASSERT_TRUE(journal) << journal.error().message;
  EXPECT_EQ(write_journal(*journal), canonical);
}

// The name and major number decide whether the text is readable, the rest whether it is later. A
// part that is not a number counts for nothing, so survey/1.x is this version, while a nonzero
// second or third part makes it later, as in survey/1.0.3. 18446744073709551615 is the largest
// unsigned 64-bit number and reads as later; one more does not fit and is ignored.
TEST(JournalText, ReadsTheSchemaVersion) {
  struct Case {
    std::string_view schema;
    enum { this_version, later, unsupported } expect;
  };
  const Case cases[] = {
      {"survey/1", Case::this_version},     {"survey/1.0", Case::this_version},
      {"survey/1.0.0", Case::this_version}, {"survey/1.", Case::this_version},
      {"survey/1.x", Case::this_version},   {"survey/1.-4", Case::this_version},
      {"survey/1.+", Case::this_version},   {"survey/1.18446744073709551616", Case::this_version},
      {"survey/1.2", Case::later},          {"survey/1.0.3", Case::later},
      {"survey/1.+2", Case::later},         {"survey/1.18446744073709551615", Case::later},
      {"survey/2", Case::unsupported},      {"survey/10", Case::unsupported},
      {"survey/1x", Case::unsupported},     {"survey/", Case::unsupported},
      {"Survey/1", Case::unsupported},      {"", Case::unsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    const std::string text = fmt::format(R"({{"schema":"{}","entries":[]}})", c.schema);
    auto journal = read_journal(text);
    if (c.expect == Case::unsupported) {
      ASSERT_FALSE(journal);
      EXPECT_EQ(journal.error().message,
                fmt::format("unsupported schema '{}' (this build reads survey/1)", c.schema));
      continue;
    }
    ASSERT_TRUE(journal) << journal.error().message;
    const std::string written = write_journal(*journal);
    if (c.expect == Case::later) {
      // A later version's schema text is kept, so saving does not relabel the journal. For this
      // version the field stays empty and the writer supplies survey/1.
      EXPECT_EQ(journal->schema, std::string(c.schema));
      EXPECT_NE(written.find(fmt::format(R"("schema": "{}")", c.schema)), std::string::npos);
    } else {
      EXPECT_EQ(journal->schema, std::nullopt);
      EXPECT_EQ(written, kEmptyText);
    }
  }
}

// The depth must be at least 2: a smaller one becomes a huge unsigned length and the string
// constructor throws. A depth of 127 gives an entry of 125 nested arrays, 128 gives 126.
std::string nested(int depth) {
  // The envelope and "entries" are two levels; the rest is one entry.
  return fmt::format(R"({{"schema":"survey/1","entries":[{}{}]}})", std::string(depth - 2, '['),
                     std::string(depth - 2, ']'));
}

// Messages are compared whole, position included. The column is where the fault becomes known: a
// missing field only at the closing brace (column 21 of 21), a repeated schema at the end of its
// second name (column 29). In the last row 32 characters precede the nested entry and its 126th
// bracket is the one too deep, hence column 158.
TEST(JournalText, RefusesWhatIsNotAnEnvelope) {
  struct Case {
    std::string text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"schema":"survey/1","entries":[]} x)",
       "not a survey journal: trailing characters at line 1 column 36"},
      {R"({"schema":"survey/1"})", "not a survey journal: missing field `entries` at line 1 column 21"},
      {R"({"entries":[]})", "not a survey journal: missing field `schema` at line 1 column 14"},
      {R"({"schema":"survey/1","entries":{}})",
       "not a survey journal: invalid type: map, expected a sequence at line 1 column 31"},
      {R"({"schema":1,"entries":[]})",
       "not a survey journal: invalid type: integer `1`, expected a string at line 1 column 11"},
      {R"({"schema":"survey/1","schema":"survey/1","entries":[]})",
       "not a survey journal: duplicate field `schema` at line 1 column 29"},
      {R"(["survey/1"])",
       "not a survey journal: invalid length 1, expected struct Envelope with 2 elements at line 1 column "
       "12"},
      {R"(5)",
       "not a survey journal: invalid type: integer `5`, expected struct Envelope at line 1 column 1"},
      {"", "not a survey journal: EOF while parsing a value at line 1 column 0"},
      {R"({"schema":"survey/1","entries":[)",
       "not a survey journal: EOF while parsing a list at line 1 column 32"},
      {nested(128), "not a survey journal: recursion limit exceeded at line 1 column 158"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto journal = read_journal(c.text);
    ASSERT_FALSE(journal);
    EXPECT_EQ(journal.error().message, c.message);
  }
}

// The array form holds the schema and then the entries, in that order. Each text has one entry;
// the nested one, at 127 levels, is one short of the refused depth.
TEST(JournalText, AcceptsTheArrayFormDeepEntriesAndSurroundingSpace) {
  for (const std::string& text : {std::string(" \t\r\n[\"survey/1\",[{\"at_ms\":1}]]\n "), nested(127)}) {
    SCOPED_TRACE(text);
    auto journal = read_journal(text);
    ASSERT_TRUE(journal) << journal.error().message;
    EXPECT_EQ(journal->entries.size(), 1u);
  }
}

// Repeats are treated differently by place: inside an entry the last value wins, while a repeated
// schema in the envelope is an error.
TEST(JournalText, ARepeatedEntryMemberKeepsItsLastValue) {
  auto journal =
      read_journal(R"({"schema":"survey/1","entries":[{"at_ms":1,"op":"set_roof","part":1,"part":4}]})");
  ASSERT_TRUE(journal);
  auto decoded = decode_entry(journal->entries.at(0));
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_TRUE(decoded->second == Op(op::SetRoof{.part = 4}));
}

// A later version's envelope members survive an edit and a save.
TEST(JournalText, KeepsOtherEnvelopeMembersThroughAnEdit) {
  // On writing, schema and entries come first and the other members follow in name order, so owner
  // moves ahead of tags. Of the two tags members only the last value remains.
  constexpr std::string_view stored =
      R"({"tags":["a"],"schema":"survey/1.1","entries":[],"owner":{"b":2,"a":1},"tags":["b"]})";
  auto journal = read_journal(stored);
  ASSERT_TRUE(journal) << journal.error().message;
  push_entry(*journal, 7, op::StartRoom{"r", "Hall"});
  const std::string written = write_journal(*journal);
  EXPECT_EQ(written, R"({
  "schema": "survey/1.1",
  "entries": [
    {
      "at_ms": 7,
      "name": "Hall",
      "op": "start_room",
      "room_id": "r"
    }
  ],
  "owner": {
    "a": 1,
    "b": 2
  },
  "tags": [
    "b"
  ]
})");
  auto again = read_journal(written);
  ASSERT_TRUE(again);
  EXPECT_TRUE(*again == *journal);
}

// ---- Round trips -------------------------------------------------------------

TEST(JournalRoundTrip, WhatTheWriterProducesReadsBackByteForByte) {
  // The seed fixes all that a pass generates, so the number in a failure message is enough to
  // repeat it. Seeds 20 and 40 combine a later schema with an extra envelope member.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    std::mt19937_64 rng(seed);
    testing::RandomOps ops(seed);
    Journal journal;
    if (seed % 4 == 0) journal.schema = "survey/1.3";
    if (seed % 5 == 0) journal.other_members.push_back({"later", json(R"({"k":[1,2.5,null]})")});
    const std::size_t count = rng() % 120;
    for (std::size_t i = 0; i < count; ++i) {
      // The cast turns the upper half of the unsigned range into negative times, so times are
      // unordered and of either sign.
      const auto at_ms = static_cast<std::int64_t>(rng());
      push_entry(journal, at_ms, ops.next());
      // Entries of a later build and damaged ones travel too.
      if (rng() % 10 == 0) journal.entries.push_back(json(R"({"at_ms":1,"op":"paint_wall","rgb":[1,2,3]})"));
      if (rng() % 20 == 0) journal.entries.push_back(json("[1.5,null,\"x\"]"));
    }
    const std::string text = write_journal(journal);
    auto back = read_journal(text);
    ASSERT_TRUE(back) << "seed " << seed << ": " << back.error().message;
    // Equal texts alone would miss something the writer drops, and equal journals alone would miss
    // a difference in layout, so both are compared.
    ASSERT_TRUE(*back == journal) << "seed " << seed;
    ASSERT_EQ(write_journal(*back), text) << "seed " << seed;
  }
}

// Sample i is labelled with op_names[i], so the samples have to follow the stored operation order
// or a failure names the wrong operation. The negative time shows that the sign survives.
TEST(JournalRoundTrip, EveryOperationReadsBackFromTheStoredText) {
  for (bool filled : {true, false}) {
    testing::SampleOps samples(filled);
    for (std::size_t i = 0; i < op_count; ++i) {
      const Op op = samples.make(i);
      SCOPED_TRACE(fmt::format("{} {}", op_names[i], filled ? "filled" : "bare"));
      Journal journal;
      push_entry(journal, -42, op);
      auto back = read_journal(write_journal(journal));
      ASSERT_TRUE(back) << back.error().message;
      auto decoded = decode_entry(back->entries.at(0));
      ASSERT_TRUE(decoded) << decoded.error().message;
      EXPECT_EQ(decoded->first, -42);
      EXPECT_TRUE(decoded->second == op);
    }
  }
}

// ---- Decoding one stored entry ---------------------------------------------

TEST(JournalEntry, GivesTheTimeAndOperationOrTheFirstFailure) {
  struct Case {
    std::string_view entry;
    std::optional<std::int64_t> at_ms;  // none: the entry fails with `message`
    std::string_view message;
  };
  // The entry's shape is checked first, then at_ms, then op, then the operation's own fields. An
  // operation may be given by name or index, so 37 and set_roof are the same, and 51 fails because
  // indices end at 50. at_ms must be an integer that fits 64 signed bits: 5.0 fails although it is
  // whole, and 9223372036854775808 is one too large. The unknown member extra is ignored.
  const Case cases[] = {
      {R"({"at_ms":5,"op":37,"part":1})", 5, ""},
      {R"({"at_ms":-5,"op":"set_roof","part":1})", -5, ""},
      {R"({"at_ms":9223372036854775807,"op":"set_roof","part":1,"extra":[{}]})", INT64_MAX, ""},
      {R"({"at_ms":-9223372036854775808,"op":"set_roof","part":1})", INT64_MIN, ""},
      // "at_ms" is read before the operation.
      {R"({"op":51})", {}, "missing field `at_ms`"},
      {R"({"at_ms":1.5e12,"op":"set_roof","part":1})",
       {},
       "invalid type: floating point `1500000000000.0`, expected i64"},
      {R"({"at_ms":5.0,"op":"set_roof","part":1})", {}, "invalid type: floating point `5.0`, expected i64"},
      {R"({"at_ms":"5","op":"set_roof","part":1})", {}, R"(invalid type: string "5", expected i64)"},
      {R"({"at_ms":9223372036854775808,"op":"set_roof","part":1})",
       {},
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"at_ms":null,"op":"set_roof","part":1})", {}, "invalid type: null, expected i64"},
      {R"({"at_ms":5,"op":51,"part":1})",
       {},
       "invalid value: integer `51`, expected variant index 0 <= i < 51"},
      {R"({"at_ms":5,"op":-1,"part":1})", {}, "invalid type: integer `-1`, expected variant identifier"},
      {R"({"at_ms":5,"op":37.0,"part":1})",
       {},
       "invalid type: floating point `37.0`, expected variant identifier"},
      {R"({"at_ms":5,"op":null,"part":1})", {}, "invalid type: null, expected variant identifier"},
      {R"({"at_ms":5,"part":1})", {}, "missing field `op`"},
      {R"({"at_ms":5,"op":{"op":"set_roof","part":1}})",
       {},
       "invalid type: map, expected variant identifier"},
      {R"({"at_ms":5,"op":"set_roof"})", {}, "missing field `part`"},
      {R"([5,"set_roof",1])", {}, "invalid type: sequence, expected struct Entry"},
      {R"("set_roof")", {}, R"(invalid type: string "set_roof", expected struct Entry)"},
      {R"(null)", {}, "invalid type: null, expected struct Entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const Value entry = json(c.entry);
    auto decoded = decode_entry(entry);
    if (c.at_ms) {
      ASSERT_TRUE(decoded) << decoded.error().message;
      EXPECT_EQ(decoded->first, *c.at_ms);
      EXPECT_EQ(op_name(decoded->second), "set_roof");
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().message, c.message);
    }
    EXPECT_TRUE(entry == json(c.entry)) << "decoding changed the entry";
  }
}

// ---- Replay ------------------------------------------------------------------

TEST(JournalReplay, CountsSkippedAndRefusedEntriesAndAppliesTheRest) {
  const Journal journal = journal_of({
      R"({"at_ms":1,"op":"start_room","room_id":"r1","name":"Hall"})",
      R"({"at_ms":2,"op":"paint_wall","room_id":"r1"})",                  // newer: unknown
      R"({"at_ms":3,"op":"set_name","room_id":"nope","name":"X"})",       // refused
      R"({"at_ms":4,"op":"start_room"})",                                 // known, damaged
      R"("start_room")",                                                  // not an object
      R"({"at_ms":5,"op":"Start_room","room_id":"r2","name":"Y"})",       // case differs
      R"({"at_ms":6,"op":"start_room ","room_id":"r2","name":"Y"})",      // trailing blank
      R"({"at_ms":1.5,"op":"start_room","room_id":"r2","name":"Y"})",     // known, bad time
      R"({"at_ms":7,"op":5})",                                            // index, fields missing
      R"({"at_ms":8,"op":{"op":"set_name","room_id":"r1","name":"Z"}})",  // nested
      R"({"at_ms":9,"op":"set_name","room_id":"r1","name":"Kitchen"})",
      R"({"at_ms":10,"op":"start_room","room_id":"r1","name":"again"})",  // refused: taken
  });
  const ReplayResult result = replay_journal(journal);
  // The two skip counters overlap. Of 12 entries, 2 are applied (times 1 and 9), 2 are refused by
  // the model and 8 do not decode. skipped_unknown counts all 8; skipped_known counts the 2 among
  // them that give a known operation name, at times 4 and 1.5. Adding the counters would count
  // those 2 twice.
  EXPECT_EQ(result.skipped_unknown, 8u);
  EXPECT_EQ(result.skipped_known, 2u);
  EXPECT_EQ(result.refused, 2u);
  // Only r1 exists, since the entries for r2 did not decode, and the refused entry at time 10
  // leaves the rename from time 9 standing.
  ASSERT_EQ(result.model.rooms.size(), 1u);
  EXPECT_EQ(result.model.rooms[0].name, "Kitchen");
  // Nothing is dropped: every entry is written back.
  auto back = read_journal(write_journal(journal));
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == journal);
}

// Applying a just-pushed entry to a replay is the replay of the longer journal.
TEST(JournalReplay, OneMoreEntryEqualsAFullReplay) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Journal journal;
    ReplayResult running = replay_journal(journal);
    std::int64_t at_ms = 0;
    for (const Op& op : testing::random_sequence(seed, 250)) {
      push_entry(journal, ++at_ms, op);
      // Takes the stored entry rather than op, so encoding and decoding are part of the
      // comparison.
      replay_entry(running, journal.entries.back());
      // at_ms grows by one per entry and so doubles as a count: 250 entries give 10 full replays
      // per seed instead of 250.
      if (at_ms % 25 != 0) continue;
      const ReplayResult full = replay_journal(journal);
      ASSERT_TRUE(full.model == running.model) << "seed " << seed << " at " << at_ms;
      ASSERT_EQ(full.refused, running.refused);
      ASSERT_EQ(full.skipped_unknown, running.skipped_unknown);
      ASSERT_EQ(full.skipped_known, running.skipped_known);
    }
  }
}

// ---- Withdrawing, undo and redo -------------------------------------------------

TEST(JournalUndo, RemovesTheTrailingRunSharingTheLastTime) {
  struct Case {
    std::vector<std::string_view> at_ms;  // each entry's "at_ms" member text, "" for none
    std::size_t removed;
  };
  // The last entry goes whatever its time; earlier ones go with it while their time is an integer
  // equal to its own. The first mismatch ends the run, so 7, none, 7, 7 loses 2 and keeps the
  // first 7. A last time that is a float, a string or too large for 64 signed bits matches
  // nothing, not even identical text before it, so the last two rows lose 1.
  const Case cases[] = {
      {{}, 0},
      {{"5", "7", "7", "7"}, 3},
      {{"7", "7", "7"}, 3},
      {{"5", "7"}, 1},
      {{"7", "7", "7.0"}, 1},
      {{"7", "7.0", "7"}, 1},
      {{"7", "", "7", "7"}, 2},
      {{"7", "7", ""}, 1},
      {{"-3", "-3"}, 2},
      {{"9223372036854775808", "9223372036854775808"}, 1},
      {{"\"7\"", "\"7\""}, 1},
  };
  for (const Case& c : cases) {
    Journal journal;
    for (std::string_view at : c.at_ms) {
      const std::string member = at.empty() ? "" : fmt::format(R"("at_ms":{},)", at);
      // part holds the entry's position, so entries with equal times still differ and the checks
      // below can tell which were removed and in what order.
      journal.entries.push_back(
          json(fmt::format(R"({{{}"op":"set_roof","part":{}}})", member, journal.entries.size())));
    }
    SCOPED_TRACE(write_journal(journal));
    const Journal before = journal;
    const std::vector<Value> removed = undo_batch(journal);
    ASSERT_EQ(removed.size(), c.removed);
    const std::size_t kept = before.entries.size() - c.removed;
    EXPECT_EQ(journal.entries, std::vector<Value>(before.entries.begin(), before.entries.begin() + kept));
    EXPECT_EQ(removed, std::vector<Value>(before.entries.begin() + kept, before.entries.end()));
  }
}

TEST(JournalUndo, PopWithdrawsOnlyTheLastEntry) {
  // Both entries share a time, so undo_batch would take them together; pop_entry takes one per
  // call.
  Journal journal = journal_of({R"({"at_ms":1})", R"({"at_ms":1})"});
  EXPECT_TRUE(pop_entry(journal));
  EXPECT_EQ(journal.entries.size(), 1u);
  EXPECT_TRUE(pop_entry(journal));
  EXPECT_FALSE(pop_entry(journal));
  EXPECT_TRUE(journal == Journal{});
}

// The last two entries share time 2, so one undo removes both the rename and the ceiling height.
// Each call builds a fresh journal, which also serves as the reference after a refused redo.
Journal hall_journal() {
  Journal journal;
  push_entry(journal, 1, op::StartRoom{"r", "Hall"});
  push_entry(journal, 2, op::SetName{"r", "Lounge"});
  push_entry(journal, 2, op::SetCeilingHeight{"r", 2400});
  return journal;
}

TEST(JournalRedo, PutsBackWhatUndoTook) {
  Journal journal = hall_journal();
  const std::string text = write_journal(journal);
  std::vector<Value> undone = undo_batch(journal);
  ASSERT_EQ(undone.size(), 2u);
  EXPECT_EQ(replay_journal(journal).model.rooms.at(0).name, "Hall");
  // The second argument must describe the journal before the redo; the result is the replay with
  // the redone entries included. undone is moved from and not used again.
  auto redone = redo_entries(journal, replay_journal(journal), std::move(undone));
  ASSERT_TRUE(redone);
  EXPECT_EQ(write_journal(journal), text);
  EXPECT_EQ(redone->model.rooms.at(0).name, "Lounge");
  EXPECT_TRUE(redone->model == replay_journal(journal).model);
  // An empty redo changes nothing.
  ASSERT_TRUE(redo_entries(journal, replay_journal(journal), {}));
  EXPECT_EQ(write_journal(journal), text);
}

TEST(JournalRedo, RefusesAndLeavesTheJournalAsItWas) {
  struct Case {
    std::vector<std::string_view> entries;
    std::string_view message;
  };
  // Redo is all or nothing and stricter than replay: an entry that replay would skip makes the
  // whole redo fail. A missing at_ms or the array form is reported just like the unknown
  // paint_wall.
  const Case cases[] = {
      {{R"({"at_ms":3,"op":"set_name","room_id":"r","name":"A"})", R"({"at_ms":3,"op":"paint_wall"})"},
       "redo entry is not an op this build knows"},
      {{R"({"op":"set_name","room_id":"r","name":"A"})"}, "redo entry is not an op this build knows"},
      {{R"([3,"set_name","r","A"])"}, "redo entry is not an op this build knows"},
      // The first would apply; the second is refused, so neither stays.
      {{R"({"at_ms":3,"op":"set_name","room_id":"r","name":"A"})",
        R"({"at_ms":3,"op":"set_name","room_id":"gone","name":"B"})"},
       "redo would be refused by the model"},
      {{R"({"at_ms":3,"op":"start_room","room_id":"r","name":"Twin"})"},
       "redo would be refused by the model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Journal journal = hall_journal();
    std::vector<Value> entries;
    for (std::string_view entry : c.entries) entries.push_back(json(entry));
    auto redone = redo_entries(journal, replay_journal(journal), std::move(entries));
    ASSERT_FALSE(redone);
    EXPECT_EQ(redone.error().message, c.message);
    EXPECT_TRUE(journal == hall_journal());
  }
}

// A journal already holding refused entries can still take a redo.
TEST(JournalRedo, ComparesRefusalsWithTheJournalsOwn) {
  // The entry for room gone is refused on each replay, so the count is 1 both before and after the
  // redo. Only an additional refusal may block a redo; demanding zero would block it for good in
  // this journal.
  Journal journal = hall_journal();
  journal.entries.push_back(json(R"({"at_ms":4,"op":"set_name","room_id":"gone","name":"B"})"));
  ASSERT_EQ(replay_journal(journal).refused, 1u);
  auto redone = redo_entries(journal, replay_journal(journal),
                             {json(R"({"at_ms":5,"op":"set_name","room_id":"r","name":"Den"})")});
  ASSERT_TRUE(redone) << redone.error().message;
  EXPECT_EQ(redone->model.rooms.at(0).name, "Den");
  EXPECT_EQ(redone->refused, 1u);
}

}  // namespace
}  // namespace planfold
