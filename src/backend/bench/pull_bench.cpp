// A whole Firebase pull of 5,000 assigned job documents (50 full pages of
// 100, then the empty page that ends the listing, the validation results and
// the tasks) from the Firestore fake, timed against the very same requests
// sent as bare POSTs through the HTTP client in the same run. Goal: the pull
// costs at most 1.5 times the bare exchange ("pull_over_bare" <= 1.5).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bench/goal.hpp"
#include "fake_firestore.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"

namespace solvaro::backend::firebase {
namespace {

constexpr int kJobs = 5'000;

nlohmann::json job_fields(int i) {
  return {{"assignedSubcontractorId", {{"stringValue", "u1"}}},
          {"status", {{"stringValue", i % 3 == 0 ? "approved" : "scheduled"}}},
          {"workflowStatus", {{"stringValue", "post_install"}}},
          {"customerName", {{"stringValue", fmt::format("Customer {}", i)}}},
          {"propertyAddress", {{"stringValue", fmt::format("{} Mill Road, York", i)}}},
          {"payoutStatus", {{"stringValue", "pending"}}},
          {"payoutAmount", {{"integerValue", std::to_string(900 + i % 400)}}},
          {"approvedAt", {{"timestampValue", "2024-05-02T10:00:00Z"}}},
          {"updatedAt", {{"timestampValue", fmt::format("2024-05-01T09:{:02}:00Z", i % 60)}}}};
}

struct PulledCompany {
  FakeFirestore firestore{kJobs, job_fields};
  const std::string& token = firestore.token;
  std::ostream quiet{nullptr};
  std::unique_ptr<FirebaseProvider> provider;
  std::vector<std::pair<std::string, std::string>> posts;  // address and body of each query the pull sent

  PulledCompany() {
    provider = *new_firebase_provider({.api_key = "key-1", .project_id = "acme-prod"},
                                      std::make_shared<core::SystemClock>(), {&quiet, &quiet});
    firestore.cloud.clear_requests();
    if (!provider->sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(token)}))
      throw std::runtime_error("the pull failed");
    for (const auto& r : firestore.cloud.requests()) posts.emplace_back("https://" + r.host + r.path, r.body);
  }
};

void pull_against_bare_posts(benchmark::State& state) {
  static PulledCompany company;
  using Clock = std::chrono::steady_clock;
  Clock::duration pulling{};
  Clock::duration bare{};
  for (auto _ : state) {
    const auto start = Clock::now();
    auto pulled = company.provider->sync(
        {.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(company.token)});
    const auto pulled_at = Clock::now();
    if (!pulled || pulled->job_updates.size() != kJobs) state.SkipWithError("the pull failed");
    for (const auto& [url, body] : company.posts) {
      auto reply = company.provider->client().send(
          {.method = "POST",
           .url = url,
           .headers = {{"Authorization", "Bearer " + company.token}, {"Content-Type", "application/json"}},
           .body = body});
      if (!reply || !reply->success()) state.SkipWithError("a bare POST failed");
      benchmark::DoNotOptimize(reply);
    }
    const auto end = Clock::now();
    pulling += pulled_at - start;
    bare += end - pulled_at;
    state.SetIterationTime(std::chrono::duration<double>(pulled_at - start).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(company.posts.size());
  state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare).count() / iterations;
  state.counters["pull_over_bare"] =
      std::chrono::duration<double>(pulling).count() / std::chrono::duration<double>(bare).count();
}
// Several pulls: the first one pays for fresh connections on both sides.
BENCHMARK(pull_against_bare_posts)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

const ::bench::Goals goals{
    {.benchmark = "pull_against_bare_posts",
     .figure = "Firebase pull of 5,000 jobs vs its bare exchange",
     .limit = 1.5,
     .unit = "x",
     .counter = "pull_over_bare"},
};

}  // namespace
}  // namespace solvaro::backend::firebase
