// Operation decoding throughput: a list of 10,000 operations of every
// variant, as the page sends them, decoded from the parsed list, and read
// from its text as the command argument is; and the journal entries written
// for them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../tests/codec/sample_ops.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "planfold/codec/op_codec.hpp"

namespace planfold {
namespace {

constexpr std::size_t kOps = 10'000;

std::vector<Op> mixed_ops() {
  testing::SampleOps filled(true), bare(false);
  std::vector<Op> ops;
  for (std::size_t i = 0; i < kOps; ++i)
    ops.push_back((i / op_count) % 2 ? bare.make(i % op_count) : filled.make(i % op_count));
  return ops;
}

// The list as the page sends it: each operation an object tagged by "op".
core::json::Value op_list() {
  core::json::Array list;
  for (const Op& op : mixed_ops()) {
    core::json::Value entry = entry_value(0, op);
    auto& members = entry.as_object();
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [](const core::json::Member& m) { return m.key == "at_ms"; }),
                  members.end());
    list.push_back(std::move(entry));
  }
  return core::json::Value(std::move(list));
}

// Decoding alone: the results go into one list reused across rounds, so
// the allocator's handling of a multi-megabyte list is not what is timed.
void DecodeOpList(benchmark::State& state) {
  const core::json::Value list = op_list();
  std::vector<Op> ops;
  ops.reserve(kOps);
  for (auto _ : state) {
    ops.clear();
    for (const core::json::Value& each : list.as_array()) ops.push_back(*decode_op(each));
    benchmark::DoNotOptimize(ops.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOps));
}
BENCHMARK(DecodeOpList)->Unit(benchmark::kMillisecond);

void ParseAndDecodeOpList(benchmark::State& state) {
  const std::string text = core::json::to_text(op_list());
  for (auto _ : state) {
    auto ops = core::json::from_value<std::vector<Op>>(*core::json::parse_payload(text));
    benchmark::DoNotOptimize(ops);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOps));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseAndDecodeOpList)->Unit(benchmark::kMillisecond);

void WriteEntries(benchmark::State& state) {
  const std::vector<Op> ops = mixed_ops();
  for (auto _ : state) {
    for (const Op& op : ops) benchmark::DoNotOptimize(entry_value(1, op));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOps));
}
BENCHMARK(WriteEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace planfold
