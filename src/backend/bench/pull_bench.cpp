// A whole Firebase pull of 5,000 assigned job documents (50 full pages of
// 100, then the empty page that ends the listing, the validation results and
// the tasks) from the Firestore fake, timed against the very same requests
// sent as bare POSTs through the HTTP client in the same run. Goal: the pull
// costs at most 1.5 times the bare exchange ("pull_over_bare" <= 1.5).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/net/test_transport.hpp"
#include "fake_cloud.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"

namespace solvaro::backend::firebase {
namespace {

constexpr int kJobs = 5'000;

struct PulledCompany {
  fakes::FakeCloud cloud;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / fmt::format("pull-bench-{}", ::getpid());
  std::ostream quiet{nullptr};
  std::unique_ptr<FirebaseProvider> provider;
  std::string token;
  std::vector<std::pair<std::string, std::string>> posts;  // address and body of each query the pull sent

  PulledCompany() {
    cloud.write_transport(dir);
    core::net::set_test_transport(*core::net::read_test_transport((dir / "transport.json").string()));
    cloud.add_project("acme-prod", "key-1");
    cloud.add_user("acme-prod", {.uid = "u1", .email = "u1@acme.test", .password = "pw"});
    token = cloud.id_token("acme-prod", "u1", std::chrono::hours(24));
    cloud.with_world([](fakes::World& w) {
      auto& docs = w.projects.at("acme-prod").documents;
      for (int i = 0; i < kJobs; ++i) {
        const nlohmann::json fields = {
            {"assignedSubcontractorId", {{"stringValue", "u1"}}},
            {"status", {{"stringValue", i % 3 == 0 ? "approved" : "scheduled"}}},
            {"workflowStatus", {{"stringValue", "post_install"}}},
            {"customerName", {{"stringValue", fmt::format("Customer {}", i)}}},
            {"propertyAddress", {{"stringValue", fmt::format("{} Mill Road, York", i)}}},
            {"payoutStatus", {{"stringValue", "pending"}}},
            {"payoutAmount", {{"integerValue", std::to_string(900 + i % 400)}}},
            {"approvedAt", {{"timestampValue", "2024-05-02T10:00:00Z"}}},
            {"updatedAt", {{"timestampValue", fmt::format("2024-05-01T09:{:02}:00Z", i % 60)}}}};
        docs[fmt::format("jobs/job-{:06}", i)] = fakes::Document{fields, w.now_rfc3339(), w.now_rfc3339()};
      }
    });
    provider = *new_firebase_provider({.api_key = "key-1", .project_id = "acme-prod"},
                                      std::make_shared<core::SystemClock>(), {&quiet, &quiet});
    cloud.clear_requests();
    if (!provider->sync("acme", "u1", std::nullopt, token)) throw std::runtime_error("the pull failed");
    for (const auto& r : cloud.requests()) posts.emplace_back("https://" + r.host + r.path, r.body);
  }
  ~PulledCompany() { std::filesystem::remove_all(dir); }
};

void pull_against_bare_posts(benchmark::State& state) {
  static PulledCompany company;
  using Clock = std::chrono::steady_clock;
  Clock::duration pulling{};
  Clock::duration bare{};
  for (auto _ : state) {
    const auto start = Clock::now();
    auto pulled = company.provider->sync("acme", "u1", std::nullopt, company.token);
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

}  // namespace
}  // namespace solvaro::backend::firebase
