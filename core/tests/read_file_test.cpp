#include "core/base/read_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace core {
namespace {

namespace fs = std::filesystem;

TEST(ReadFile, WholeFileNoneWhenMissingAndRefusedPastTheCap) {
  const fs::path dir = fs::temp_directory_path() / ("read_file_" + std::to_string(::getpid()));
  fs::remove_all(dir);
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
  fs::remove_all(dir);
}

}  // namespace
}  // namespace core
