// A table of records already written as text, each beside the text it must
// be byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvaro::testing {

struct WrittenCase {
  const char* what;
  std::string written;
  std::string expected;
};

inline void expect_written(const std::vector<WrittenCase>& cases) {
  for (const auto& [what, written, expected] : cases) EXPECT_EQ(written, expected) << what;
}

}  // namespace solvaro::testing
