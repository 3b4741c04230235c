// Downloading and verifying a 200 MiB installer from the update-server fake,
// against `curl` fetching the same address plus `minisign -V -H` on the file,
// in the same run. Counters: "vs_curl_minisign" (our time over theirs; the
// goal: at most 1.3), "peak_over_artifact" (the buffer's size over the
// artifact's; the goal: at most 1.25 plus 32 MiB), "mean_piece_kib" (the
// goal: at least 64).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/bench/goal.hpp"
#include "core/json/reader.hpp"
#include "core/net/test_transport.hpp"
#include "fake_cloud.hpp"
#include "hoptane/download.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace {

using namespace hoptane::peer;

constexpr std::size_t kSize = 200u << 20;
const std::string kUrl = "https://releases.solvaro.test/files/app.exe";

// Holds what both sides share: the artifact, its signature, the fake server and the baseline time.
// The constructor does the slow work in order, since the files must exist before they are signed,
// served or fetched.
struct Fixture {
  fakes::FakeCloud cloud;
  core::testing::TempDir scratch;
  hoptane::Update update;
  std::string curl_command, minisign_command;
  double theirs_seconds = 0;

  Fixture() {
    std::string bytes(kSize, '\0');
    // The fixed seed gives the same bytes on each run, and random data leaves nothing for
    // compression to gain. The size is a multiple of 8, so the loop fills the buffer to its end.
    std::mt19937_64 random(1);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    const auto file = scratch.path / "installer.bin", pub = scratch.path / "k.pub", key = scratch.path / "k.key",
               sig = scratch.path / "installer.sig", fetched = scratch.path / "fetched.bin";
    // Must come before the bytes are moved into the server's reply below; afterwards the string no
    // longer holds the artifact.
    write_file(file, bytes);
    // -W makes a key without a password, so that no prompt stops the run.
    run("minisign -G -W -f -p " + quote(pub.string()) + " -s " + quote(key.string()));
    run("minisign -S -s " + quote(key.string()) + " -m " + quote(file.string()) + " -x " + quote(sig.string()) +
        " -t 'version:9.0.0'");
    cloud.with_world([&](fakes::World& world) {
      world.scripted["releases.solvaro.test GET /files/app.exe"] =
          fakes::FakeReply::text(200, std::move(bytes), "application/octet-stream");
    });
    cloud.write_transport(scratch.path / "net");
    // Reads the file that the line above has just written, so the two can't be swapped.
    core::net::set_test_transport(core::net::read_test_transport((scratch.path / "net" / "transport.json").string()).value());

    update.download_url = core::parse_url(kUrl).value();
    update.version = "9.0.0";
    update.config.pubkey = core::base64_encode(read_file(pub), core::kBase64Standard);
    update.signature = core::base64_encode(read_file(sig), core::kBase64Standard);

    // --connect-to leads the host name to the fake's local port while the address and the
    // certificate check keep the real name. With -f an HTTP error gives a non-zero exit, so an
    // error page can't be timed as a download.
    curl_command = "curl -sf --cacert " + quote((scratch.path / "net" / "ca.pem").string()) + " --connect-to " +
                   "releases.solvaro.test:443:127.0.0.1:" + std::to_string(cloud.port()) +
                   " -H 'User-Agent: hoptane/0.1.0' -H 'Accept: application/octet-stream' -o " +
                   quote(fetched.string()) + " " + kUrl;
    minisign_command = "minisign -V -H -q -p " + quote(pub.string()) + " -m " + quote(fetched.string()) + " -x " +
                       quote(sig.string());
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
      // One measurement spans both commands, download and then verification, as our own call does
      // both. A failure ends the program, because without a baseline the ratio would mean nothing.
      const auto start = std::chrono::steady_clock::now();
      const int fetched_status = run(curl_command).status, verified_status = run(minisign_command).status;
      if (fetched_status != 0 || verified_status != 0) {
        std::fprintf(stderr, "curl exited %d, minisign %d\n", fetched_status, verified_status);
        std::abort();
      }
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(times);
    // The middle of three sorted times, so one slow run doesn't move it: 0.9, 1.0 and 1.6 seconds
    // give 1.0.
    theirs_seconds = times[1];
  }
};

void BM_DownloadAndVerify200MiB(benchmark::State& state) {
  // Static, so keys, server and baseline are made once, even if the library calls this function
  // again, and stay outside the timed loop.
  static Fixture fixture;
  double ours = 0;
  std::size_t pieces = 0, peak = 0;
  for (auto _ : state) {
    // Reset on each pass, so the mean piece size comes from the last download alone, whereas the
    // time is summed over all passes.
    pieces = 0;
    const auto start = std::chrono::steady_clock::now();
    auto bytes = hoptane::download_update(fixture.update, [&](std::size_t, std::optional<std::uint64_t>) { ++pieces; },
                                          [] {});
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!bytes) state.SkipWithError("the download failed");
    // No progress told leaves the mean piece unmeasured, not one whole piece.
    if (bytes && pieces == 0) state.SkipWithError("the download told no progress");
    // Capacity counts memory reserved beyond the content, which the size would hide.
    peak = bytes ? bytes->capacity() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  ours /= static_cast<double>(state.iterations());
  state.counters["vs_curl_minisign"] = ours / fixture.theirs_seconds;
  state.counters["peak_over_artifact"] = static_cast<double>(peak) / static_cast<double>(kSize);
  // With 204'800 KiB in the artifact, 3200 progress calls give exactly 64 KiB a piece; more calls
  // miss the goal.
  state.counters["mean_piece_kib"] = static_cast<double>(kSize) / static_cast<double>(pieces) / 1024;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
// Real time is used because much of the work is waiting on the connection, which CPU time would
// leave out.
BENCHMARK(BM_DownloadAndVerify200MiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Each entry finds its figure by the benchmark's and the counter's names, so these must match the
// strings used above. The memory limit works out at 1.25 + 0.16 = 1.41 times the artifact, or 282
// MiB.
const ::bench::Goals goals{
    {.benchmark = "BM_DownloadAndVerify200MiB",
     .figure = "updater, 200 MiB download and verify vs curl and minisign",
     .limit = 1.3,
     .unit = "x",
     .counter = "vs_curl_minisign"},
    // 1.25 times the artifact plus 32 MiB, over the 200 MiB artifact.
    {.benchmark = "BM_DownloadAndVerify200MiB",
     .figure = "updater, 200 MiB download, its buffer at its peak",
     .limit = 1.25 + 32.0 / 200,
     .unit = "x the artifact",
     .counter = "peak_over_artifact",
     .worst = true},
    {.benchmark = "BM_DownloadAndVerify200MiB",
     .figure = "updater, 200 MiB download, the mean piece written",
     .limit = 64,
     .unit = " KiB",
     .counter = "mean_piece_kib",
     .at_least = true},
};

}  // namespace
