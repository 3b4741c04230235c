// Verifying a 256 MiB installer, as the updater does after a download (the
// bytes in memory), against `minisign -V -H` on the same file in the same
// run. "vs_minisign" is our time over minisign's (the goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/bench/goal.hpp"
#include "hoptane/update_signature.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace {

using namespace hoptane::peer;

struct Fixture {
  // The files stay here for the fixture's whole life, because minisign_command names them and runs
  // again after the constructor has ended.
  core::testing::TempDir scratch;
  std::string bytes;
  std::string pubkey, signature;
  std::string minisign_command;
  double minisign_seconds = 0;

  Fixture() {
    bytes.resize(256u << 20);
    std::mt19937_64 random(1);
    // 256 MiB is a multiple of 8, so whole words fill the buffer and no tail is left over. The
    // fixed seed gives the same bytes on each run.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(bytes.data() + i, &word, 8);
    }
    const auto file = scratch.path / "installer.bin", pub = scratch.path / "k.pub", key = scratch.path / "k.key",
               sig = scratch.path / "installer.sig";
    write_file(file, bytes);
    run("minisign -G -W -f -p " + quote(pub.string()) + " -s " + quote(key.string()));
    run("minisign -S -s " + quote(key.string()) + " -m " + quote(file.string()) + " -x " + quote(sig.string()) +
        " -t 'version:1.0.0'");
    // Both values are the base64 of the complete minisign files, comment lines included, not of
    // the bare key or signature.
    pubkey = core::base64_encode(read_file(pub), core::kBase64Standard);
    signature = core::base64_encode(read_file(sig), core::kBase64Standard);
    minisign_command = "minisign -V -H -q -p " + quote(pub.string()) + " -m " + quote(file.string()) + " -x " +
                       quote(sig.string());
    // The median of five runs, the file already in the page cache.
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(time_minisign());
    std::ranges::sort(times);
    // Index 2 is the middle of five sorted times, so it has to change along with the loop count
    // above.
    minisign_seconds = times[2];
  }

  // The time covers starting the process and reading the file as well as verifying. A failed
  // verification aborts, so it can't pass for a fast run.
  double time_minisign() const {
    const auto start = std::chrono::steady_clock::now();
    if (run(minisign_command).status != 0) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// Built on the first call and shared by both benchmarks. They call it before their loops, which
// keeps the costly set-up out of the measured time.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_VerifyInstaller256MiB(benchmark::State& state) {
  Fixture& f = fixture();
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size());
  // The version equals the one signed into the trusted comment by the fixture's `-t
  // 'version:1.0.0'`; change both together.
  const hoptane::SignatureCheck check{.pubkey = f.pubkey, .signature = f.signature, .version = "1.0.0"};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!hoptane::verify_signature(check, bytes)) state.SkipWithError("the signature did not verify");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
  state.counters["minisign_s"] = f.minisign_seconds;
  // Mean seconds per iteration over minisign's median: 0.6 s in 2 iterations against 0.25 s gives
  // 0.3 / 0.25 = 1.2.
  state.counters["vs_minisign"] = seconds / static_cast<double>(state.iterations()) / f.minisign_seconds;
}
BENCHMARK(BM_VerifyInstaller256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The benchmark and counter names repeat the function's name and its counter key as plain text, so
// the compiler won't notice a rename.
const ::bench::Goals goals{
    {.benchmark = "BM_VerifyInstaller256MiB",
     .figure = "updater, verifying a 256 MiB installer vs minisign",
     .limit = 1.2,
     .unit = "x",
     .counter = "vs_minisign"},
};

void BM_MinisignVerify256MiB(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.time_minisign();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
// Real time matters here: the work happens in a child process, whose CPU time is not this
// process's own.
BENCHMARK(BM_MinisignVerify256MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
