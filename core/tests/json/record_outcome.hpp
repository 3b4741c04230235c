// Test support for record tables: read a record from text or from a parsed
// value and answer "ok " with the compact text written back, or the failure.
// Included by the record tests of every module.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/record.hpp"

namespace core::json::test_support {

enum class From { text, value, both };

template <class T>
std::string outcome_of(From source, const std::string& input) {
  Result<T> read;
  if (source == From::text) {
    read = from_text<T>(input);
  } else {
    auto value = parse_payload(input);
    if (!value) return "bad fixture: " + value.error().message;
    read = from_value<T>(*value);
    // A value given up reads the same, its texts moved rather than copied.
    Result<T> taking = from_value<T>(*std::move(value));
    if (taking.has_value() != read.has_value() ||
        (read ? to_text(*taking) != to_text(*read) : taking.error().message != read.error().message)) {
      return "a value given up reads otherwise: " + (taking ? to_text(*taking) : taking.error().message);
    }
  }
  return read ? "ok " + to_text(*read) : read.error().message;
}

using OutcomeOf = std::function<std::string(From, const std::string&)>;

inline constexpr From kText = From::text;
inline constexpr From kValue = From::value;
inline constexpr From kBoth = From::both;

// One row of a table of cases: the record's name in the suite's reader map.
struct Case {
  const char* record;
  From source;
  std::string input;
  std::string expected;
};

inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.record << " " << c.input;
}

// From::both reads both sources: text adds the position to a failure, the
// message before it is the same.
inline void expect_outcome(const OutcomeOf& read, From source, const std::string& input,
                           const std::string& expected) {
  if (source != From::both) {
    EXPECT_EQ(read(source, input), expected);
    return;
  }
  const std::string text = read(From::text, input);
  if (expected.starts_with("ok ")) {
    EXPECT_EQ(text, expected) << "from text";
  } else {
    EXPECT_TRUE(text.starts_with(expected + " at line ")) << "from text: " << text;
  }
  EXPECT_EQ(read(From::value, input), expected) << "from value";
}

}  // namespace core::json::test_support
