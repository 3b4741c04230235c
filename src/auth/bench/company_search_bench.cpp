// Searching a registry of 5,000 companies as the sign-in screen does, from
// the query to the ordered answer (goal: under 5 ms a search).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "core/bench/goal.hpp"
#include "solvaro/auth/company_commands.hpp"

namespace solvaro::auth {
namespace {

// The goal texts below repeat this number, and the four-digit padding of the ids fits it, running
// from 0000 to 4999.
constexpr int kCompanies = 5'000;

// The remainders overlap on purpose of coverage: entry 21 is "Nord-0021" with a name in "NORDIC",
// while entry 7 is "heat-0007" and meets the query "NORD" through its name alone. Every tenth
// entry is inactive, which leaves 4,500 to search.
TenantRegistryStore registry() {
  TenantRegistryStore store;
  for (int i = 0; i < kCompanies; ++i) {
    // Mixed case, some accented names, one in ten inactive.
    store.registry.tenants.push_back(
        {.id = fmt::format("{}-{:04}", i % 3 == 0 ? "Nord" : "heat", i),
         .name = fmt::format("{} Énergie {} Ltd", i % 7 == 0 ? "NORDIC" : "Solar", i),
         .backend_config = FirebaseConfig{.api_key = "k", .project_id = "p"},
         .branding = TenantBrandingConfig{.primary_color = "#22c55e"},
         .active = i % 10 != 0});
  }
  return store;
}

void BM_SearchCompanies(benchmark::State& state, std::string query) {
  const TenantRegistryStore store = registry();
  std::size_t found = 0;
  // The registry is built before this loop, so only the search is timed.
  for (auto _ : state) {
    auto companies = matching_companies(store, query);
    found = companies.size();
    benchmark::DoNotOptimize(companies);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_SearchCompanies, every_company, std::string())->Unit(benchmark::kMillisecond);
// Finds 1,928 companies: 1,500 by id and 428 by name alone.
BENCHMARK_CAPTURE(BM_SearchCompanies, nord, std::string("NORD"))->Unit(benchmark::kMillisecond);
// Matches names only, for the numbers 12, 120 to 129 and 1200 to 1299: 111 entries, of which 11
// are inactive, so 100 are found.
BENCHMARK_CAPTURE(BM_SearchCompanies, accented, std::string("ÉNERGIE 12"))->Unit(benchmark::kMillisecond);

// Each name is the function, a slash and the case name, as the benchmark library forms it, so a
// renamed case must be renamed here too.
const ::bench::Goals goals{
    {.benchmark = "BM_SearchCompanies/every_company",
     .figure = "company search of 5,000, every company",
     .limit = 5,
     .unit = " ms"},
    {.benchmark = "BM_SearchCompanies/nord",
     .figure = "company search of 5,000, \"NORD\"",
     .limit = 5,
     .unit = " ms"},
    {.benchmark = "BM_SearchCompanies/accented",
     .figure = "company search of 5,000, accented",
     .limit = 5,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro::auth
