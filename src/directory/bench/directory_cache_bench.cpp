// The directory cache of 1,000 remembered addresses on a real file: loading
// it and writing it back whole, as each lookup does (goal: under 20 ms each).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/bench/goal.hpp"
#include "core/json/reader.hpp"
#include "solvaro/directory/directory_cache.hpp"

namespace solvaro {
namespace {

constexpr int kEntries = 1'000;

// Owns a new temporary directory for one benchmark run and deletes it with its contents on scope
// exit, so no run reads a file left by another.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvaro-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, which is why the pattern is a
    // mutable string.
    path = ::mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Each address with two companies and their configurations, as stored.
DirectoryCache full_cache() {
  DirectoryCache cache = fresh_directory_cache();
  for (int i = 0; i < kEntries; ++i) {
    std::vector<DirectoryCompany> companies;
    for (int k = 0; k < 2; ++k) {
      // Both companies of an address share one configuration: for i = 7 they are "company-7-0" and
      // "company-7-1", each with "site-7".
      companies.push_back(
          {.id = fmt::format("company-{}-{}", i, k),
           .name = fmt::format("Company {} {}", i, k),
           .backend_type = "cloudflare",
           .backend_config = *core::json::parse(fmt::format(
               R"({{"api_base_url":"https://api{}.example.com","source_site":"site-{}","intake_hmac_secret":"{:032}"}})",
               i, i, i))});
    }
    // Each call scans the entries already there for the same address, so filling the cache takes
    // quadratic time; both benchmarks do it outside their timed loops.
    remember_lookup(cache, fmt::format("user{}@example.com", i), std::move(companies), 1'765'000'000'000 + i);
  }
  return cache;
}

void BM_WriteCache(benchmark::State& state) {
  Folder folder;
  const DirectoryCache cache = full_cache();
  for (auto _ : state) {
    if (!write_directory_cache(cache, folder.path)) state.SkipWithError("write failed");
  }
  // Every pass replaces the file whole, so its size after the loop is that of one cache, not a sum
  // over passes.
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(folder.path / kDirectoryCacheFileName));
}
BENCHMARK(BM_WriteCache)->Unit(benchmark::kMillisecond);

void BM_LoadCache(benchmark::State& state) {
  Folder folder;
  if (!write_directory_cache(full_cache(), folder.path)) state.SkipWithError("write failed");
  std::size_t entries = 0;
  for (auto _ : state) {
    DirectoryCache cache = load_directory_cache(folder.path);
    entries = cache.entries.size();
    benchmark::DoNotOptimize(cache);
  }
  // A file that cannot be loaded gives an empty cache without an error, so without this count a
  // failed load would pass for a very fast one.
  if (entries != kEntries) state.SkipWithError("the cache did not load whole");
}
BENCHMARK(BM_LoadCache)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "BM_LoadCache",
     .figure = "directory cache of 1,000 addresses, loaded",
     .limit = 20,
     .unit = " ms"},
    {.benchmark = "BM_WriteCache",
     .figure = "directory cache of 1,000 addresses, written",
     .limit = 20,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro
