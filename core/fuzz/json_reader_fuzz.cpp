// Random text through the JSON reader: it must never crash, it must refuse
// a text with the same message whether it reads a tree or passes over the
// value step by step, and every value it accepts must read back unchanged
// from both written layouts and, in the payload form, from its own text.
// Parts taken out of a document outlive it, and a document made payload in
// place equals one read as payload.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// Moves the last element or member value out of every level, then drops the
// document: what was taken must still equal the copy's.
void expect_parts_outlive(Value document) {
  const Value copy = document;
  std::vector<Value> taken;
  Value* at = &document;
  while (at->is_array() || at->is_object()) {
    if (at->is_array()) {
      if (at->as_array().empty()) break;
      taken.push_back(std::move(at->as_array().back()));
      at = &at->as_array().front();
    } else {
      if (at->as_object().empty()) break;
      taken.push_back(std::move(at->as_object().back().value));
      at = &at->as_object().front().value;
    }
  }
  document = Value();
  const Value* in_copy = &copy;
  for (const Value& part : taken) {
    const Value& expected = in_copy->is_array() ? in_copy->as_array().back() : in_copy->as_object().back().value;
    if (!(part == expected)) std::abort();
    in_copy = in_copy->is_array() ? &in_copy->as_array().front() : &in_copy->as_object().front().value;
  }
}

// The message of passing over the text's value, or empty when it is valid.
std::string skip_failure(std::string_view text) {
  Reader reader(text);
  auto done = reader.skip();
  if (done) done = reader.finish();
  return done ? std::string() : done.error().message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = parse(text);
  if (skip_failure(text) != (value ? std::string() : value.error().message)) std::abort();
  if (!value) {
    if (value.error().message.find(" at line ") == std::string::npos) std::abort();
    return 0;
  }
  expect_reads_back(*value);
  Value payload = Value(*value).payload();
  expect_reads_back(payload);
  auto direct = parse_payload(text);
  if (!direct || !(*direct == payload)) std::abort();
  Value in_place = std::move(*value);
  in_place.canonicalize();
  if (!(in_place == payload)) std::abort();
  expect_parts_outlive(*parse(text));
  return 0;
}
