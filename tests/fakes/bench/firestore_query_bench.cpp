// One job page (100 documents) out of 10,000 stored ones, as the sync's
// paged query asks for it: equality on the assignee, a range on "updatedAt",
// ordered by "updatedAt" and "__name__", resumed after a cursor. Goal: under
// 20 ms a page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <variant>

#include "core/bench/goal.hpp"
#include "firestore_query.hpp"

namespace {

constexpr std::string_view kRoot = "projects/p/databases/(default)/documents";

// Even numbers go to u1 and odd ones to u2, and the day is 1 + i % 28, so the jobs of u1 fall on
// odd days alone: job 38 belongs to u1 and is stamped day 11, 10:00:38.
fakes::Project make_project() {
  fakes::Project project{.id = "p"};
  for (int i = 0; i < 10'000; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "job%05d", i);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "2025-03-%02dT10:%02d:%02d.000000Z", 1 + i % 28, i / 60 % 60, i % 60);
    // The key is the path below the documents root; run_query gets that root separately.
    project.documents[std::string("jobs/") + id] = fakes::Document{
        {{"assignedSubcontractorId", {{"stringValue", i % 2 == 0 ? "u1" : "u2"}}},
         {"updatedAt", {{"timestampValue", stamp}}},
         {"status", {{"stringValue", "assigned"}}}},
        "",
        ""};
  }
  return project;
}

void BM_JobPage(benchmark::State& state) {
  const fakes::Project project = make_project();
  // Behind the cursor at 10 March lie the u1 jobs of the nine odd days from 11 to 27, 357 a day or
  // 3,213 in all, so a page of 100 can be filled. With "before" false the page starts after the
  // cursor's position.
  const nlohmann::json query = {
      {"structuredQuery",
       {{"from", {{{"collectionId", "jobs"}}}},
        {"where",
         {{"compositeFilter",
           {{"op", "AND"},
            {"filters",
             {{{"fieldFilter", {{"field", {{"fieldPath", "assignedSubcontractorId"}}}, {"op", "EQUAL"}, {"value", {{"stringValue", "u1"}}}}}},
              {{"fieldFilter",
                {{"field", {{"fieldPath", "updatedAt"}}},
                 {"op", "GREATER_THAN_OR_EQUAL"},
                 {"value", {{"timestampValue", "2025-03-05T00:00:00.000000Z"}}}}}}}}}}}},
        {"orderBy",
         {{{"field", {{"fieldPath", "updatedAt"}}}, {"direction", "ASCENDING"}},
          {{"field", {{"fieldPath", "__name__"}}}, {"direction", "ASCENDING"}}}},
        {"limit", 100},
        {"startAt",
         {{"values",
           {{{"timestampValue", "2025-03-10T00:00:00.000000Z"}},
            {{"referenceValue", std::string(kRoot) + "/jobs/job00000"}}}},
          {"before", false}}}}}};
  // The project and the query are made ahead of the loop, so the timing leaves out the set-up.
  for (auto _ : state) {
    auto result = fakes::run_query(project, kRoot, "", query);
    benchmark::DoNotOptimize(result);
    // A short page would be less work and flatter the figure, so it ends the run as an error.
    if (std::get<std::vector<fakes::QueryHit>>(result).size() != 100) state.SkipWithError("not a full page");
  }
}
BENCHMARK(BM_JobPage)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "BM_JobPage",
     .figure = "Firestore fake, a page of 100 of 10,000 jobs",
     .limit = 20,
     .unit = " ms"},
};

}  // namespace
