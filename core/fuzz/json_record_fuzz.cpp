// Random text through the record engine with a few record tables, read from
// the text and from its parsed value (kept or given up): no crash, and every
// record read is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../tests/json/record_fixtures.hpp"
#include "core/json/reader.hpp"

using namespace core::json;

namespace {

template <class T>
void exercise(std::string_view text, const core::Result<Value>& value) {
  auto from_the_text = from_text<T>(text);
  if (from_the_text) {
    auto again = from_text<T>(to_text(*from_the_text, Layout::pretty));
    if (!again || to_text(*again) != to_text(*from_the_text)) std::abort();
  } else if (from_the_text.error().message.find(" at line ") == std::string::npos) {
    std::abort();
  }
  if (value) {
    auto from_the_value = from_value<T>(*value);
    if (from_the_value && !from_value<T>(*parse_payload(to_text(*from_the_value)))) std::abort();
    // A value given up reads the same, its texts moved rather than copied.
    auto taken = from_value<T>(Value(*value));
    if (taken.has_value() != from_the_value.has_value()) std::abort();
    if (taken && to_text(*taken) != to_text(*from_the_value)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = parse_payload(text);
  exercise<fixtures::ConfigWire>(text, value);
  exercise<fixtures::Nested>(text, value);
  exercise<fixtures::Widths>(text, value);
  exercise<fixtures::Role>(text, value);
  exercise<std::vector<fixtures::QualityAssessment>>(text, value);
  return 0;
}
