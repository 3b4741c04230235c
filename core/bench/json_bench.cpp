// Parse and write throughput of core/json against simdjson (DOM), RapidJSON
// (DOM) and nlohmann-json on three documents of different shapes (job records, a
// Firestore-style reply, a survey journal), reported as ratios at the end
// with the heap each parsed document holds. The other libraries are used
// here only; the program never links them.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/record.hpp"
#include "core/json/writer.hpp"

namespace {

// Records shaped like the program's own: ids, texts with the odd escape and
// accent, whole numbers, coordinates, flags, nulls, short lists and maps.
const std::string& jobs_document() {
  // Built on the first call and kept, so later calls return the same string at the same address;
  // the simdjson entry of kParsers uses that address as its key.
  static const std::string text = [] {
    // A fixed seed makes the text the same on every run, so figures from two runs compare like
    // with like.
    std::mt19937_64 random(42);
    core::json::Array records;
    std::size_t size = 0;
    // size adds up each record's text plus one byte for its comma, so the loop stops with the
    // first record that brings the sum to a million or more.
    for (int i = 0; size < 1'000'000; ++i) {
      core::json::Object record;
      record.push_back({"id", fmt::format("job-{:08x}", random())});
      record.push_back({"tenant_id", "acme-energy"});
      record.push_back({"address", fmt::format("{} Station Road, Nether Wallop", i % 300)});
      record.push_back(
          {"notes", i % 7 == 0 ? "Customer asked: \"call first\"\nGate code 1234" : "Café côté jardin"});
      // The remainder runs from 0 to 99,999, so latitudes run from 50.0 to 50.99999: a remainder
      // of 25,000 gives 50.25.
      record.push_back({"property_lat", 50.0 + static_cast<double>(random() % 100000) / 100000.0});
      record.push_back({"property_long", -1.0 - static_cast<double>(random() % 100000) / 100000.0});
      record.push_back({"file_size", static_cast<std::int64_t>(random() % 10'000'000)});
      record.push_back({"is_favorite", i % 3 == 0});
      record.push_back({"completed_at", nullptr});
      record.push_back({"box_2d", core::json::Array{120, 340, 560, 780}});
      record.push_back({"tags", core::json::Array{"solar", "heat_pump", "roof"}});
      record.push_back(
          {"sensor", core::json::Object{{"heading", 271.5}, {"accuracy_m", 3.25}, {"source", "gps"}}});
      core::json::Value value(std::move(record));
      // The record has to be measured before the next line moves it into the list.
      size += core::json::to_text(value).size() + 1;
      records.push_back(std::move(value));
    }
    return core::json::to_text(core::json::Value(std::move(records)));
  }();
  return text;
}

// A Firestore-style reply: every field a typed wrapper object, many short
// strings, numbers written as strings, nested maps and arrays; about 1 MB.
const std::string& firestore_document() {
  static const std::string text = [] {
    using core::json::Array;
    using core::json::Object;
    using core::json::Value;
    std::mt19937_64 random(7);
    // Builds an object with one member, the type's name: wrap("integerValue", "7") becomes
    // {"integerValue":"7"}.
    auto wrap = [](const char* type, Value v) { return Value(Object{{type, std::move(v)}}); };
    Array documents;
    std::size_t size = 0;
    for (int i = 0; size < 1'000'000; ++i) {
      Array tags;
      for (int t = 0; t < 3; ++t) tags.push_back(wrap("stringValue", fmt::format("tag{}", random() % 50)));
      // Braced initialisers are evaluated left to right, so the latitude is drawn before the
      // longitude and the seed fixes which number each one gets.
      Object site{{"postcode", wrap("stringValue", "SO20 8HT")},
                  {"lat", wrap("doubleValue", 51.0 + static_cast<double>(random() % 100000) / 1e5)},
                  {"lng", wrap("doubleValue", -1.5 + static_cast<double>(random() % 100000) / 1e5)}};
      // Lists and maps take two layers, the type's wrapper and then "values" or "fields", around
      // items that are already wrapped. tags and site are moved in here, so each round builds its
      // own.
      Object fields{
          {"title", wrap("stringValue", fmt::format("Survey {}", i))},
          {"status", wrap("stringValue", i % 2 ? "open" : "done")},
          {"count", wrap("integerValue", std::to_string(random() % 1000))},
          {"done", wrap("booleanValue", i % 3 == 0)},
          {"removed", wrap("nullValue", nullptr)},
          {"tags", wrap("arrayValue", Object{{"values", std::move(tags)}})},
          {"site", wrap("mapValue", Object{{"fields", std::move(site)}})},
      };
      Value document(Object{
          {"name", fmt::format("projects/solvaro/databases/(default)/documents/jobs/{:016x}", random())},
          {"fields", std::move(fields)},
          {"createTime", "2024-05-01T09:30:12.123456Z"},
          {"updateTime", "2024-05-02T17:02:55.654321Z"}});
      size += core::json::to_text(document).size() + 1;
      documents.push_back(std::move(document));
    }
    return core::json::to_text(Value(Object{{"documents", std::move(documents)}}));
  }();
  return text;
}

// A survey journal of 50,000 flat entries: a tag, a time and a few ids and
// coordinates each.
const std::string& journal_document() {
  static const std::string text = [] {
    using core::json::Array;
    using core::json::Object;
    std::mt19937_64 random(11);
    constexpr const char* kOps[] = {"move_point", "add_wall", "set_room_name", "close_ring", "set_height"};
    Array entries;
    for (int i = 0; i < 50'000; ++i) {
      // The time step is multiplied as an int: the largest, 49,999 * 250 = 12,499,750, fits, and
      // only then is it added to the wider start time.
      Object entry{{"op", kOps[i % 5]},
                   {"at_ms", 1'700'000'000'000 + i * 250},
                   {"room", fmt::format("room-{}", random() % 40)}};
      // The cases follow the order of kOps, since both use i % 5: 0 and 1 are the operations with
      // a point, 2 the room name, 3 has no extra members and 4 is the height. Reordering kOps
      // means reordering these too.
      switch (i % 5) {
        case 0:
        case 1:
          entry.push_back({"x", static_cast<double>(random() % 20000) / 1000.0});
          // The minus applies after the cast to double; on the unsigned draw itself it would wrap
          // round to a huge number.
          entry.push_back({"y", -static_cast<double>(random() % 20000) / 1000.0});
          entry.push_back({"index", static_cast<std::int64_t>(random() % 12)});
          break;
        case 2:
          entry.push_back({"name", i % 10 ? "Kitchen" : "Bedroom \"blue\""});
          break;
        case 3:
          break;
        default:
          entry.push_back({"height_m", 2.4});
          break;
      }
      entries.push_back(std::move(entry));
    }
    return core::json::to_text(core::json::Value(std::move(entries)));
  }();
  return text;
}

struct Document {
  const char* name;
  // A function rather than the text, so the table can be constexpr and a document is built only
  // when first asked for.
  const std::string& (*text)();
};
constexpr Document kDocuments[] = {
    {"jobs", jobs_document}, {"firestore", firestore_document}, {"journal", journal_document}};

// The same document read straight into records, as stored records are read:
// no tree is built.
struct Sensor {
  double heading = 0;
  double accuracy_m = 0;
  std::string source;
};
// The unnamed pointer only selects the overload for its type; nothing is read through it.
constexpr auto json_record(const Sensor*) {
  using core::json::field;
  return core::json::record<Sensor>("Sensor", field("heading", &Sensor::heading),
                                    field("accuracy_m", &Sensor::accuracy_m),
                                    field("source", &Sensor::source));
}

// Has a member for each of the twelve that jobs_document writes, so a change to the record there
// needs the same change here and in json_record below.
struct JobRecord {
  std::string id;
  std::string tenant_id;
  std::string address;
  std::string notes;
  double property_lat = 0;
  double property_long = 0;
  std::int64_t file_size = 0;
  bool is_favorite = false;
  // Optional because jobs_document writes null for it in every record.
  std::optional<std::string> completed_at;
  std::vector<std::int32_t> box_2d;
  std::vector<std::string> tags;
  Sensor sensor;
};
constexpr auto json_record(const JobRecord*) {
  using core::json::field;
  return core::json::record<JobRecord>(
      "JobRecord", field("id", &JobRecord::id), field("tenant_id", &JobRecord::tenant_id),
      field("address", &JobRecord::address), field("notes", &JobRecord::notes),
      field("property_lat", &JobRecord::property_lat), field("property_long", &JobRecord::property_long),
      field("file_size", &JobRecord::file_size), field("is_favorite", &JobRecord::is_favorite),
      field("completed_at", &JobRecord::completed_at), field("box_2d", &JobRecord::box_2d),
      field("tags", &JobRecord::tags), field("sensor", &JobRecord::sensor));
}

void parse_records_solvaro(benchmark::State& state) {
  const std::string& text = jobs_document();
  for (auto _ : state) {
    auto records = core::json::from_text<std::vector<JobRecord>>(text);
    if (!records) state.SkipWithError(records.error().message.c_str());
    benchmark::DoNotOptimize(records);
  }
  // The total over all rounds, which the library divides by the time taken: 100 rounds over
  // 1,000,000 bytes count as 100,000,000.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// One parse of each library, its result dropped at the end of each round;
// false when the library refused the text.
const std::map<std::string, std::function<bool(const std::string&)>> kParsers = {
    {"solvaro",
     [](const std::string& text) {
       auto value = core::json::parse(text);
       // Makes the compiler treat the result as used, so it cannot drop the parse as dead work.
       benchmark::DoNotOptimize(value);
       return value.has_value();
     }},
    {"rapidjson",
     [](const std::string& text) {
       // A new Document each time, so its allocator's memory is obtained and released within the
       // round, as for the other trees built here.
       rapidjson::Document value;
       value.Parse(text.data(), text.size());
       benchmark::DoNotOptimize(value);
       return !value.HasParseError();
     }},
    {"nlohmann",
     [](const std::string& text) {
       auto value = nlohmann::json::parse(text);
       benchmark::DoNotOptimize(value);
       return !value.is_discarded();
     }},
    // simdjson as it is meant to be used: one parser kept across documents,
    // and the text padded once, outside the timed rounds.
    {"simdjson",
     [](const std::string& text) {
       // The parsed document lives in the parser's own buffers and is valid only until the next
       // parse, so the result must be used up before this returns.
       static simdjson::dom::parser parser;
       static std::map<const std::string*, simdjson::padded_string> padded;
       // The padded copy is made only when the address is new; later calls find it by that
       // address. This relies on the caller's string staying alive and unchanged, as the static
       // document texts do.
       auto [at, _] = padded.try_emplace(&text, text);
       auto value = parser.parse(at->second);
       benchmark::DoNotOptimize(value);
       return value.error() == simdjson::SUCCESS;
     }},
};

void parse(benchmark::State& state, const Document& document, const std::string& library) {
  // Fetching the text and looking up the parser stay outside the loop, so neither is timed. An
  // unknown library name makes at() throw; main registers only names taken from kParsers.
  const std::string& text = document.text();
  const auto& parse_once = kParsers.at(library);
  for (auto _ : state) {
    if (!parse_once(text)) {
      // Marks the run as failed; the break is what leaves the loop, so a refused text is not tried
      // again.
      state.SkipWithError("the text was refused");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void write_solvaro(benchmark::State& state) {
  // The tree is parsed once, before the loop, so only the writing is timed.
  core::json::Value value = *core::json::parse(jobs_document());
  for (auto _ : state) {
    std::string text = core::json::to_text(value);
    benchmark::DoNotOptimize(text);
  }
  // All three writers count the size of the source text, not of what they wrote, so their rates
  // share one base even where the libraries format a number differently.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jobs_document().size()));
}

void write_rapidjson(benchmark::State& state) {
  rapidjson::Document value;
  value.Parse(jobs_document().data(), jobs_document().size());
  for (auto _ : state) {
    // Buffer and writer are made anew each round, so growing the buffer is part of the cost, as it
    // is for the new strings that to_text and dump return.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jobs_document().size()));
}

void write_nlohmann(benchmark::State& state) {
  auto value = nlohmann::json::parse(jobs_document());
  for (auto _ : state) {
    std::string text = value.dump();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jobs_document().size()));
}

// These register under their function names, which print_ratios looks up as text: after a rename
// the matching ratio would silently vanish.
BENCHMARK(parse_records_solvaro);
BENCHMARK(write_solvaro);
BENCHMARK(write_rapidjson);
BENCHMARK(write_nlohmann);

// Heap bytes in use while a parsed document is held.
std::size_t heap_in_use() {
  struct mallinfo2 info = ::mallinfo2();
  // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so a big
  // parsed document needs both.
  return info.uordblks + info.hblkhd;
}
// Measures what a result keeps, not what making it took: scratch memory freed before
// parse_and_hold returns is not in the difference. With 5,000,000 bytes in use before and
// 8,000,000 during, the answer is 3,000,000. The result must stay alive until the second reading.
template <class Parse>
std::size_t held_bytes(Parse parse_and_hold) {
  std::size_t before = heap_in_use();
  auto held = parse_and_hold();
  std::size_t during = heap_in_use();
  benchmark::DoNotOptimize(held);
  return during - before;
}

void print_memory() {
  for (const Document& document : kDocuments) {
    // Fetched before either measurement, so the heap taken by the text itself counts for neither
    // library.
    const std::string& text = document.text();
    std::size_t ours = held_bytes([&] { return core::json::parse(text); });
    std::size_t theirs = held_bytes([&] {
      // The Document owns the allocator its values live in, so returning its owner keeps the whole
      // tree on the heap while held_bytes reads it.
      auto value = std::make_unique<rapidjson::Document>();
      value->Parse(text.data(), text.size());
      return value;
    });
    // Here a smaller ratio is better for core/json: 3 MB against 4 MB prints 0.75x.
    fmt::print("heap held by the parsed {} document ({} bytes of text): core/json {:.2f} MB, RapidJSON {:.2f} MB, "
               "{:.2f}x\n",
               document.name, text.size(), static_cast<double>(ours) / 1e6, static_cast<double>(theirs) / 1e6,
               static_cast<double>(ours) / static_cast<double>(theirs));
  }
}

// Keeps each benchmark's fastest repetition so the ratios can be printed at
// the end: on a shared machine the fastest is the one least disturbed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out the mean, median and similar rows that repetitions add, and runs without an
      // iteration, which have no time to compare.
      if (run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      // Repetitions of a benchmark share its name: the first inserts its time and later ones only
      // lower it, so 4.1, 3.8 and 4.0 leave 3.8.
      auto [at, fresh] = seconds_.try_emplace(run.benchmark_name(), run.GetAdjustedCPUTime());
      if (!fresh) at->second = std::min(at->second, run.GetAdjustedCPUTime());
    }
    // The base class prints the usual table; without this call the runs would be kept but not
    // shown.
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    auto ratio = [&](const std::string& ours, const std::string& theirs, const std::string& label) {
      auto a = seconds_.find(ours);
      auto b = seconds_.find(theirs);
      // A benchmark that the command line filtered out or that gave no usable run has no entry,
      // and its ratio is left out.
      if (a == seconds_.end() || b == seconds_.end()) return;
      // Time of the other library over ours, so above 1 means core/json is faster: 6 against 3
      // prints 2.00x.
      fmt::print("{}: {:.2f}x\n", label, b->second / a->second);
    };
    for (const Document& document : kDocuments) {
      for (const char* other : {"simdjson", "rapidjson", "nlohmann"}) {
        // These names must match the ones main registers, "parse_" then the library, a slash and
        // the document.
        ratio(fmt::format("parse_solvaro/{}", document.name), fmt::format("parse_{}/{}", other, document.name),
              fmt::format("parse {} throughput, core/json vs {}", document.name, other));
      }
    }
    // Records are compared with the other libraries' tree parse.
    for (const char* other : {"rapidjson", "nlohmann"}) {
      ratio("parse_records_solvaro", fmt::format("parse_{}/jobs", other),
            fmt::format("parse jobs into records, core/json vs {}", other));
      ratio("write_solvaro", fmt::format("write_{}", other), fmt::format("write jobs, core/json vs {}", other));
    }
  }

 private:
  // CPU time of one iteration by benchmark name, in the run's own time unit. The ratios divide
  // these without converting, so the benchmarks compared must share a unit.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // Five repetitions unless asked otherwise, interleaved so a slow spell of
  // the host falls on every library alike; the ratios use the fastest.
  std::vector<char*> args(argv, argv + argc);
  // Named strings, because args keeps pointers into them that the library reads later.
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  for (std::string* option : {&repetitions, &interleaving}) {
    // Compares only the part before '=', so a given --benchmark_repetitions=1 matches the name and
    // the default of 5 is not added.
    std::string_view name = std::string_view(*option).substr(0, option->find('='));
    if (std::none_of(args.begin(), args.end(),
                     [&](const char* arg) { return std::string_view(arg).starts_with(name); }))
      args.push_back(option->data());
  }
  int count = static_cast<int>(args.size());
  // Takes the options it knows out of args and lowers count to match.
  benchmark::Initialize(&count, args.data());
  for (const Document& document : kDocuments) {
    // Asking for the size builds each document here, before anything is measured or timed.
    fmt::print("{} document: {} bytes\n", document.name, document.text().size());
    for (const auto& [library, _] : kParsers) {
      // The lambda runs only later, in RunSpecifiedBenchmarks. It may hold document by reference
      // because kDocuments lasts as long as the program; the library's name is copied.
      benchmark::RegisterBenchmark(fmt::format("parse_{}/{}", library, document.name).c_str(),
                                   [&document, library = library](benchmark::State& state) {
                                     parse(state, document, library);
                                   });
    }
  }
  // Runs ahead of the benchmarks, so its figures do not depend on which of them the command line
  // picks.
  print_memory();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Has to follow the run, since the reporter collects its times only while the benchmarks report.
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
