// The HTTP client against the loopback fakes over TLS: 200 GETs through one
// client (its connection cache reuses one connection) against 200 GETs with a
// client each (a TLS handshake each), and a 16 MiB PUT against the curl
// command-line tool sending the same file in the same run. Goals: one client
// at least 3x faster; the PUT within 1.25x of curl's time. The PUT goes to a
// sink that reads and drops the body: the fakes keep a copy of every body they
// take, which on a 16 MiB body would weigh more than either client.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/bench/goal.hpp"
#include "core/net/client_factory.hpp"
#include "core/net/test_transport.hpp"
#include "fake_cloud.hpp"
#include "test_ca.hpp"

namespace {

constexpr int kGets = 200;
const std::string kBase = "https://updates.solvaro.test";
constexpr std::string_view kSinkHost = "uploads.solvaro.test";
const std::string kSink = fmt::format("https://{}/upload", kSinkHost);

// Answers every PUT with 200 once its body is read, keeping none of it.
struct UploadSink {
  fakes::TestCa ca = fakes::make_test_ca({std::string(kSinkHost)});
  httplib::SSLServer http{ca.leaf.get(), ca.leaf_key.get()};
  int port = 0;
  std::jthread serving;
  UploadSink() {
    http.Put(".*", [](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& read) {
      read([](const char*, std::size_t) { return true; });
      response.status = 200;
    });
    port = http.bind_to_any_port("127.0.0.1");
    serving = std::jthread([this] { http.listen_after_bind(); });
  }
  ~UploadSink() { http.stop(); }
};

struct Setup {
  fakes::FakeCloud cloud;
  UploadSink sink;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / fmt::format("net-bench-{}", ::getpid());
  std::string payload = std::string(16u << 20, 'p');
  Setup() {
    cloud.write_transport(dir);
    auto transport = *core::net::read_test_transport((dir / "transport.json").string());
    // One file trusted for both: the fakes' authority and the sink's.
    std::ofstream(dir / "ca.pem", std::ios::app) << sink.ca.ca_pem;
    transport.hosts[fmt::format("{}:443", kSinkHost)] = static_cast<std::uint16_t>(sink.port);
    core::net::set_test_transport(transport);
    std::ofstream(dir / "payload.bin", std::ios::binary) << payload;
    cloud.with_world([](fakes::World& w) { w.scripted["updates.solvaro.test GET /ping"] = fakes::FakeReply::text(200, "pong"); });
  }
  ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void gets_one_client(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    const auto client = core::net::ClientFactory().make({});
    for (int i = 0; i < kGets; ++i) {
      if (!client->send({.url = kBase + "/ping"})) state.SkipWithError("GET failed");
    }
  }
}
BENCHMARK(gets_one_client)->Unit(benchmark::kMillisecond);

void gets_client_each(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    for (int i = 0; i < kGets; ++i) {
      if (!core::net::ClientFactory().make({})->send({.url = kBase + "/ping"})) state.SkipWithError("GET failed");
    }
  }
}
BENCHMARK(gets_client_each)->Unit(benchmark::kMillisecond);

void put_16mib_client(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    const auto client = core::net::ClientFactory().make({});
    const auto r = client->send({.method = "PUT",
                                 .url = kSink,
                                 .headers = {{"Content-Type", "application/octet-stream"}},
                                 .body = s.payload});
    if (!r || r->status != 200) state.SkipWithError("PUT failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.payload.size()));
}
BENCHMARK(put_16mib_client)->Unit(benchmark::kMillisecond);

void put_16mib_curl_cli(benchmark::State& state) {
  Setup& s = setup();
  const std::string command =
      fmt::format("curl -s -o /dev/null -H 'Content-Type: application/octet-stream' -H 'Expect:' --connect-to ::127.0.0.1:{} "
                  "--cacert {} -T {} {}",
                  s.sink.port, (s.dir / "ca.pem").string(), (s.dir / "payload.bin").string(), kSink);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.payload.size()));
}
BENCHMARK(put_16mib_curl_cli)->Unit(benchmark::kMillisecond);

const bench::Goals goals{
    {.benchmark = "gets_client_each",
     .figure = "HTTP client, 200 GETs: a client each vs one client",
     .limit = 3,
     .unit = "x",
     .over = "gets_one_client",
     .at_least = true},
    {.benchmark = "put_16mib_client",
     .figure = "HTTP client, 16 MiB PUT vs curl",
     .limit = 1.25,
     .unit = "x",
     .over = "put_16mib_curl_cli"},
};

}  // namespace
