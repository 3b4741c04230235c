#include "solvaro/media/ai/stored_photo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <system_error>
#include <vector>

#include "core/tests/error_of.hpp"

namespace solvaro::media::ai {
namespace {

using core::testing::error_of;

TEST(AnalysisErrorText, WordsAFailedRead) {
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(analysis_error_text(bytes).value(), bytes);
  auto failed = analysis_error_text(std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory)));
  EXPECT_EQ(error_of(failed), "Failed to read file: No such file or directory");
}

}  // namespace
}  // namespace solvaro::media::ai
