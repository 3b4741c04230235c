// The AI analysis's heavy paths: an "object_detection" reply of 2,000 boxes
// parsed and de-duplicated, its lines going nowhere (goal: under 20 ms); and
// the proxy envelope of a 12 MB photo, encoding included, against
// base64-encoding the photo alone in the same run (goal: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "core/bench/goal.hpp"
#include "solvaro/media/ai/model_request.hpp"
#include "solvaro/media/ai/reply_parsing.hpp"

namespace solvaro::media::ai {
namespace {

// Discards whatever is written but reports success: overflow returns a value that is never eof and
// xsputn claims all n characters. The stream on top therefore stays good and the parser does its
// full formatting work, with no cost for storing it.
class NullBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Builds the same reply on every run, because the generator's seed is fixed. The JSON sits in a
// Markdown code fence, so finding it is part of what gets measured.
std::string detection_reply(int boxes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> corner(0, 900), side(10, 100);
  std::string json = "```json\n{\"objects\": [";
  for (int i = 0; i < boxes; ++i) {
    const int y = corner(random), x = corner(random);
    // Labels repeat every 20 boxes, which gives de-duplication boxes of equal label to compare.
    // For i = 73 the label is "part 13" and the confidence 0.73; 50 + i % 50 always has two
    // digits. Corners reach 900 and sides 100, so no coordinate exceeds 1000.
    json += fmt::format("{}{{\"label\": \"part {}\", \"confidence\": 0.{}, \"box_2d\": [{}, {}, {}, {}]}}",
                        i == 0 ? "" : ", ", i % 20, 50 + i % 50, y, x, y + side(random), x + side(random));
  }
  return json + "]}\n```";
}

// The reply is built once, outside the loop, so only parsing is timed.
void BM_ParseTwoThousandDetections(benchmark::State& state) {
  const std::string reply = detection_reply(2000);
  NullBuffer nothing;
  std::ostream sink(&nothing);
  for (auto _ : state) {
    auto result = parse_analysis_reply("object_detection", reply, 4000u, 3000u, sink);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ParseTwoThousandDetections)->Unit(benchmark::kMillisecond);

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times both encodings in each iteration, so that a slow moment of the machine tends to weigh on
// both. The request, with its own copy of the photo, is built beforehand and stays out of the
// figures.
void BM_EnvelopeOfTwelveMegabytes(benchmark::State& state) {
  std::vector<std::uint8_t> photo(12 * 1024 * 1024);
  std::mt19937 random(11);
  for (auto& byte : photo) byte = static_cast<std::uint8_t>(random());
  const ModelRequest request =
      build_analysis_request(build_analysis_prompt("combined"), InlineImage{.mime_type = "image/jpeg", .data = photo});
  double encode_total = 0;
  double envelope_total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::string alone = core::base64_encode(photo, core::kBase64Standard);
    benchmark::DoNotOptimize(alone);
    encode_total += seconds_since(start);

    start = std::chrono::steady_clock::now();
    std::string envelope = ai_proxy_envelope(request);
    benchmark::DoNotOptimize(envelope);
    const double took = seconds_since(start);
    envelope_total += took;
    // Only the envelope's time is handed to the benchmark; the base64 pass shows up in the
    // counters alone.
    state.SetIterationTime(took);
  }
  state.counters["base64_s"] = encode_total / static_cast<double>(state.iterations());
  // Both totals cover the same iterations, so their quotient needs no averaging: 0.12 s over 0.10
  // s gives 1.2.
  state.counters["ratio"] = envelope_total / encode_total;  // goal: at most 1.5
}
BENCHMARK(BM_EnvelopeOfTwelveMegabytes)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The second limit applies to a counter, whose name must stay equal to the key set in
// state.counters.
const ::bench::Goals goals{
    {.benchmark = "BM_ParseTwoThousandDetections",
     .figure = "AI analysis, 2,000 detections parsed and de-duplicated",
     .limit = 20,
     .unit = " ms"},
    {.benchmark = "BM_EnvelopeOfTwelveMegabytes",
     .figure = "AI analysis, a 12 MB photo's envelope vs base64 alone",
     .limit = 1.5,
     .unit = "x",
     .counter = "ratio"},
};

}  // namespace
}  // namespace solvaro::media::ai
