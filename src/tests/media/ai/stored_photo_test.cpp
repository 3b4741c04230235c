#include "solvaro/media/ai/stored_photo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace solvaro::media::ai {
namespace {

TEST(AnalysisErrorText, WordsAFailedRead) {
  EXPECT_EQ(analysis_error_text(std::optional<std::string>("\x01\x02\x03")).value(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(analysis_error_text(std::optional<std::string>()).error().message,
            "Failed to read file: No such file or directory");
  EXPECT_EQ(analysis_error_text(core::fail("file is larger than 10 bytes")).error().message,
            "Failed to read file: file is larger than 10 bytes");
}

}  // namespace
}  // namespace solvaro::media::ai
