/*
 * Checks that the outcome of reading a photo becomes either the photo's bytes or one error text
 * with a fixed prefix.
 */
#include "solvaro/media/ai/stored_photo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/tests/error_of.hpp"

namespace solvaro::media::ai {
namespace {

using core::testing::error_of;

TEST(AnalysisErrorText, WordsAFailedRead) {
  EXPECT_EQ(analysis_error_text(std::optional<std::string>("\x01\x02\x03")).value(), (std::vector<std::uint8_t>{1, 2, 3}));
  // An empty optional brings no reason of its own, so it is worded as a missing file; a failed
  // read keeps its own message.
  EXPECT_EQ(error_of(analysis_error_text(std::optional<std::string>())),
            "Failed to read file: No such file or directory");
  EXPECT_EQ(error_of(analysis_error_text(core::fail("file is larger than 10 bytes"))),
            "Failed to read file: file is larger than 10 bytes");
}

}  // namespace
}  // namespace solvaro::media::ai
