// The operation decoder on any JSON: random text, and valid journal entries
// with one member replaced by (or removed for) a value made from the input.
// Every value gives an operation or a message, never a crash; an operation
// read is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/codec/sample_ops.hpp"
#include "core/json/reader.hpp"
#include "planfold/codec/op_codec.hpp"

using core::json::Value;

namespace {

void exercise(const Value& value) {
  for (auto source : {planfold::OpSource::interface, planfold::OpSource::journal}) {
    auto op = planfold::decode_op(value, source);
    if (!op) {
      if (op.error().message.empty()) std::abort();
      continue;
    }
    auto again = planfold::decode_op(planfold::entry_value(0, *op), planfold::OpSource::journal);
    if (!again || !(*again == *op)) std::abort();
  }
}

// A valid entry of the variant the first byte names, with the member the
// second byte names replaced by the rest of the input read as JSON, or
// removed when the rest does not read.
void exercise_mutated(std::string_view data) {
  if (data.size() < 2) return;
  const auto which = static_cast<std::uint8_t>(data[0]);
  planfold::testing::SampleOps samples(which & 0x80);
  Value entry = planfold::entry_value(1, samples.make(which % planfold::op_count));
  auto& members = entry.as_object();
  const std::size_t at = static_cast<std::uint8_t>(data[1]) % members.size();
  if (auto replacement = core::json::parse_payload(data.substr(2))) {
    members[at].value = std::move(*replacement);
  } else {
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(at));
  }
  exercise(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto value = core::json::parse_payload(text)) exercise(*value);
  exercise_mutated(text);
  return 0;
}
