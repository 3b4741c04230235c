// The Cloudflare provider against the loopback fake over TLS, each figure
// against a baseline of the same run:
// - the photo intake of a 12 MB photo against a bare POST of its prebuilt,
//   signed body (goal: within 1.5x), and the memory the intake takes at its
//   peak beyond the photo itself (goal: at most 3x the photo);
// - a 5,000-row job listing: its own reading of the reply body into jobs
//   against core/json parsing the same body (goal: within 4x); the whole
//   listing over loopback TLS is shown beside a bare GET of the body through
//   the HTTP client and curl's GET of it, so the transfer's cost is seen apart.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>

#include "core/bench/goal_reporter.hpp"

#include "core/base/hmac.hpp"
#include "core/json/reader.hpp"
#include "core/net/client_factory.hpp"
#include "fake_cloud.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/backend/cloudflare/job_listing.hpp"
#include "solvaro/backend/cloudflare/photo_intake.hpp"
#include "solvaro/backend/cloudflare/signed_post.hpp"
#include "transported_cloud.hpp"

// Heap use of the measured thread: every block carries its size and whether
// it was counted, so a block freed on another thread is still taken off.
namespace {

constexpr std::size_t kHeader = 16;
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};
thread_local bool t_counting = false;

void* allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t tag = t_counting ? size : ~std::size_t{0};
  std::memcpy(block, &tag, sizeof tag);
  if (t_counting) {
    const std::int64_t live = g_live += static_cast<std::int64_t>(size);
    std::int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
  }
  return block + kHeader;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  std::size_t tag = 0;
  std::memcpy(&tag, block, sizeof tag);
  if (tag != ~std::size_t{0}) g_live -= static_cast<std::int64_t>(tag);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace solvaro;
using namespace solvaro::backend;
using namespace solvaro::backend::cloudflare;

constexpr std::size_t kPhotoBytes = 12'000'000;
constexpr int kRows = 5'000;
const std::string kSecret = "bench-secret";
const std::string kToken = "bench-token";

struct Setup {
  test_support::TransportedCloud net{{"acme.test"}};
  fakes::FakeCloud& cloud = net.cloud;
  std::unique_ptr<CloudflareProvider> provider;
  VerifiedPhotoUpload photo;
  std::string intake_body;  // the body the intake sends, built once
  std::string jobs_body;

  Setup() {
    std::mt19937 random(7);
    photo.image.resize(kPhotoBytes);
    for (auto& byte : photo.image) byte = static_cast<std::uint8_t>(random());
    photo.filename = "IMG_0001.jpg";
    photo.manifest_json = R"({"id":"m1","job_id":"J-7","phase":"mid_install","files":[{"name":"IMG_0001.jpg"}]})";
    intake_body = cloudflare::intake_body(photo.image, *core::json::parse_payload(*photo.manifest_json), "acme");

    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < kRows; ++i) {
      rows.push_back({{"id", fmt::format("job-{:05}", i)},
                      {"address", fmt::format("{} High Street, Leeds", i)},
                      {"postcode", "LS1 4AB"},
                      {"customer_name", fmt::format("Customer {}", i)},
                      {"installation_type", i % 2 == 0 ? "solar" : "heat_pump"},
                      {"status", "scheduled"},
                      {"scheduled_date", "2026-02-01"},
                      {"assigned_subcontractor_id", "cf-u1"},
                      {"created_at", "2026-01-01T09:00:00Z"},
                      {"updated_at", "2026-01-02T09:00:00Z"}});
    }
    jobs_body = nlohmann::json{{"ok", true}, {"jobs", rows}}.dump();
    cloud.with_world([&](fakes::World& w) {
      fakes::CloudflareTenant tenant{.host = "acme.test", .secret = kSecret};
      tenant.access_tokens[kToken] = "cf-u1";
      w.cloudflare[tenant.host] = tenant;
      w.scripted["acme.test GET /api/solvaro/jobs"] = fakes::FakeReply{.status = 200, .body = jobs_body};
    });
    provider = *new_cloudflare_provider(CloudflareConfig{"https://acme.test", "acme", kSecret},
                                        std::make_shared<core::SystemClock>());
  }

  // The fake keeps every photo and request; drop them between rounds.
  void forget() {
    cloud.clear_requests();
    cloud.with_world([](fakes::World& w) { w.cloudflare.at("acme.test").intakes.clear(); });
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void intake_12mb(benchmark::State& state) {
  Setup& s = setup();
  double peak_ratio = 0;
  for (auto _ : state) {
    g_peak = g_live.load();
    const std::int64_t before = g_live.load();
    t_counting = true;
    auto stored = s.provider->upload_verified_photo(
        {.tenant_id = "acme", .upload = s.photo, .id_token = core::Secret(kToken)});
    t_counting = false;
    peak_ratio = std::max(peak_ratio, static_cast<double>(g_peak.load() - before) / kPhotoBytes);
    if (!stored) state.SkipWithError(stored.error().message.c_str());
    state.PauseTiming();
    s.forget();
    state.ResumeTiming();
  }
  state.counters["peak_growth_x_photo"] = peak_ratio;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPhotoBytes));
}
BENCHMARK(intake_12mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

void bare_post_12mb(benchmark::State& state) {
  Setup& s = setup();
  const auto client = *core::net::ClientFactory().make({});
  core::net::Headers headers = signed_headers(kSecret, s.intake_body);
  headers.insert(headers.begin(), {"Authorization", "Bearer " + kToken});
  for (auto _ : state) {
    const auto r = client.send({.method = "POST",
                                .url = "https://acme.test/api/solvaro/photo-intake",
                                .headers = headers,
                                .body = s.intake_body});
    if (!r || r->status != 200) state.SkipWithError("POST failed");
    state.PauseTiming();
    s.forget();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPhotoBytes));
}
BENCHMARK(bare_post_12mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3);

void list_5000_jobs(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto jobs = s.provider->list_jobs({.tenant_id = "acme", .id_token = core::Secret(kToken)});
    if (!jobs || jobs->size() != kRows) state.SkipWithError("listing failed");
  }
  s.forget();
}
BENCHMARK(list_5000_jobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void parse_5000_jobs_body(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto value = core::json::parse(s.jobs_body);
    if (!value) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(parse_5000_jobs_body)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The listing's reading of the body into jobs, with no transfer.
void map_5000_jobs_body(benchmark::State& state) {
  Setup& s = setup();
  const CloudflareConfig config{"https://acme.test", "acme", kSecret};
  const auto client = *core::net::ClientFactory().make({});
  const core::SystemClock clock;
  const ErrorLines errors = [](std::string_view) {};
  const Service service{config, client, clock, errors};
  for (auto _ : state) {
    auto jobs = jobs_of_reply(service, s.jobs_body);
    if (!jobs || jobs->size() != kRows) state.SkipWithError("reading failed");
    benchmark::DoNotOptimize(jobs);
  }
}
BENCHMARK(map_5000_jobs_body)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The same body fetched as the listing fetches it, with nothing read.
void get_5000_jobs_body(benchmark::State& state) {
  Setup& s = setup();
  const auto client = *core::net::ClientFactory().make({});
  for (auto _ : state) {
    const auto r = client.send({.url = "https://acme.test/api/solvaro/jobs",
                                .headers = {{"Authorization", "Bearer " + kToken}},
                                .body_limit = 64u << 20});
    if (!r || r->status != 200 || r->body.size() != s.jobs_body.size()) state.SkipWithError("GET failed");
  }
  s.forget();
}
BENCHMARK(get_5000_jobs_body)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void get_5000_jobs_body_curl_cli(benchmark::State& state) {
  Setup& s = setup();
  const std::string command = fmt::format(
      "curl -s -o /dev/null -H 'Authorization: Bearer {}' --connect-to ::127.0.0.1:{} --cacert {} "
      "https://acme.test/api/solvaro/jobs",
      kToken, s.cloud.port(), (s.net.folder.path / "ca.pem").string());
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  s.forget();
}
BENCHMARK(get_5000_jobs_body_curl_cli)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

const ::bench::Goals goals{
    {.benchmark = "intake_12mb",
     .figure = "Cloudflare 12 MB photo intake vs a bare POST",
     .limit = 1.5,
     .unit = "x",
     .over = "bare_post_12mb"},
    {.benchmark = "intake_12mb",
     .figure = "Cloudflare 12 MB photo intake, peak memory growth",
     .limit = 3,
     .unit = "x the photo",
     .counter = "peak_growth_x_photo",
     .worst = true},
    {.benchmark = "map_5000_jobs_body",
     .figure = "Cloudflare 5,000-row job listing, its body read into jobs vs parsing it",
     .limit = 4,
     .unit = "x",
     .over = "parse_5000_jobs_body"},
};

// The whole listing beside a bare GET of its body and curl's GET of it, once
// all three ran (a filter may leave some out).
class ListingReporter : public ::bench::GoalReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Medians: the machine may be busy with other work.
    for (const Run& run : runs) {
      if (run.iterations > 0 && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    GoalReporter::ReportRuns(runs);
  }
  void Finalize() override {
    if (ms_.contains("list_5000_jobs") && ms_.contains("get_5000_jobs_body") && ms_.contains("get_5000_jobs_body_curl_cli")) {
      fmt::print("5,000-row job listing over loopback TLS: the whole listing {:.2f} ms, a bare GET of its body {:.2f} ms, "
                 "curl's GET of it {:.2f} ms (with curl's own start)\n",
                 ms_.at("list_5000_jobs"), ms_.at("get_5000_jobs_body"), ms_.at("get_5000_jobs_body_curl_cli"));
    }
    GoalReporter::Finalize();
  }

 private:
  std::map<std::string, double> ms_;  // medians, in the benchmarks' unit (ms)
};

}  // namespace

int main(int argc, char** argv) {
  ListingReporter reporter;
  return ::bench::run_benchmarks(argc, argv, reporter);
}
