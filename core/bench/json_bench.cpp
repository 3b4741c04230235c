// Parse and write throughput of core/json against RapidJSON (DOM) and
// nlohmann-json on one 1 MB document, reported as ratios at the end. The two
// libraries are used here only; the program never links them.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/record.hpp"
#include "core/json/writer.hpp"

namespace {

// Records shaped like the program's own: ids, texts with the odd escape and
// accent, whole numbers, coordinates, flags, nulls, short lists and maps.
const std::string& document() {
  static const std::string text = [] {
    std::mt19937_64 random(42);
    core::json::Array records;
    std::size_t size = 0;
    for (int i = 0; size < 1'000'000; ++i) {
      core::json::Object record;
      record.push_back({"id", fmt::format("job-{:08x}", random())});
      record.push_back({"tenant_id", "acme-energy"});
      record.push_back({"address", fmt::format("{} Station Road, Nether Wallop", i % 300)});
      record.push_back(
          {"notes", i % 7 == 0 ? "Customer asked: \"call first\"\nGate code 1234" : "Café côté jardin"});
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
      size += core::json::to_text(value).size() + 1;
      records.push_back(std::move(value));
    }
    return core::json::to_text(core::json::Value(std::move(records)));
  }();
  return text;
}

// The same document read straight into records, as stored records are read:
// no tree is built.
struct Sensor {
  double heading = 0;
  double accuracy_m = 0;
  std::string source;
};
constexpr auto json_record(const Sensor*) {
  using core::json::field;
  return core::json::record<Sensor>("Sensor", field("heading", &Sensor::heading),
                                    field("accuracy_m", &Sensor::accuracy_m),
                                    field("source", &Sensor::source));
}

struct JobRecord {
  std::string id;
  std::string tenant_id;
  std::string address;
  std::string notes;
  double property_lat = 0;
  double property_long = 0;
  std::int64_t file_size = 0;
  bool is_favorite = false;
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
  for (auto _ : state) {
    auto records = core::json::from_text<std::vector<JobRecord>>(document());
    if (!records) state.SkipWithError(records.error().message.c_str());
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void parse_solvaro(benchmark::State& state) {
  for (auto _ : state) {
    auto value = core::json::parse(document());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void parse_rapidjson(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document value;
    value.Parse(document().data(), document().size());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void parse_nlohmann(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(document());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void write_solvaro(benchmark::State& state) {
  core::json::Value value = *core::json::parse(document());
  for (auto _ : state) {
    std::string text = core::json::to_text(value);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void write_rapidjson(benchmark::State& state) {
  rapidjson::Document value;
  value.Parse(document().data(), document().size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void write_nlohmann(benchmark::State& state) {
  auto value = nlohmann::json::parse(document());
  for (auto _ : state) {
    std::string text = value.dump();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

BENCHMARK(parse_solvaro);
BENCHMARK(parse_records_solvaro);
BENCHMARK(parse_rapidjson);
BENCHMARK(parse_nlohmann);
BENCHMARK(write_solvaro);
BENCHMARK(write_rapidjson);
BENCHMARK(write_nlohmann);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    for (const char* task : {"parse", "parse_records", "write"}) {
      for (const char* other : {"rapidjson", "nlohmann"}) {
        auto ours = seconds_.find(fmt::format("{}_solvaro", task));
        // Records are compared with the other libraries' tree parse.
        std::string_view base = std::string_view(task) == "write" ? "write" : "parse";
        auto theirs = seconds_.find(fmt::format("{}_{}", base, other));
        if (ours == seconds_.end() || theirs == seconds_.end()) continue;
        fmt::print("{} throughput, core/json vs {}: {:.2f}x\n", task, other, theirs->second / ours->second);
      }
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fmt::print("document: {} bytes\n", document().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
