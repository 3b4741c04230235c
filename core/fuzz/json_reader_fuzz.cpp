// Random text through the JSON reader: it must never crash, and every value it
// accepts must read back unchanged from both written layouts and, in the
// payload form, from its own text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

using namespace core::json;

namespace {

void expect_reads_back(const Value& value) {
  for (Layout layout : {Layout::compact, Layout::pretty}) {
    auto again = parse(to_text(value, layout));
    if (!again || !(*again == value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = parse(text);
  if (!value) {
    if (value.error().message.find(" at line ") == std::string::npos) std::abort();
    return 0;
  }
  expect_reads_back(*value);
  Value payload = Value(*value).payload();
  expect_reads_back(payload);
  auto direct = parse_payload(text);
  if (!direct || !(*direct == payload)) std::abort();
  return 0;
}
