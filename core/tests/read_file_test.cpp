#include "core/base/read_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.hpp"

namespace core {
namespace {

namespace fs = std::filesystem;

TEST(ReadFile, WholeFileNoneWhenMissingAndRefusedPastTheCap) {
  const testing::TempDir temp;
  const fs::path& dir = temp.path;
  fs::create_directories(dir / "folder");
  const std::string bytes("ab\0\ncd", 6);
  { std::ofstream(dir / "six.bin", std::ios::binary) << bytes; }

  auto whole = read_file(dir / "six.bin", 6);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, bytes);
  auto absent = read_file(dir / "absent", 6);
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->has_value());
  EXPECT_EQ(read_file(dir / "six.bin", 5).error().message, "file is larger than 5 bytes");
  EXPECT_EQ(read_file(dir / "folder", 5).error().message, "Is a directory");
}

}  // namespace
}  // namespace core
