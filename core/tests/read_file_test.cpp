/*
 * Checks that a capped file read returns exact bytes, tells a missing file from a failed read, and
 * refuses directories, pipes and devices.
 */
#include "core/base/read_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tests/error_of.hpp"
#include "temp_dir.hpp"

namespace core {
namespace {

using testing::error_of;

namespace fs = std::filesystem;

TEST(ReadFile, WholeFileNoneWhenMissingAndRefusedPastTheCap) {
  const testing::TempDir temp;
  const fs::path& dir = temp.path;
  fs::create_directories(dir / "folder");
  const std::string bytes("ab\0\ncd", 6);
  { std::ofstream(dir / "six.bin", std::ios::binary) << bytes; }

  // The cap is inclusive: six bytes pass at 6 and are refused at 5.
  auto whole = read_file(dir / "six.bin", 6);
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, bytes);
  // Absence is a success holding an empty optional, so callers must check twice.
  auto absent = read_file(dir / "absent", 6);
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->has_value());
  EXPECT_EQ(error_of(read_file(dir / "six.bin", 5)), "file is larger than 5 bytes");
  EXPECT_EQ(error_of(read_file(dir / "folder", 5)), "Is a directory");
}

// A FIFO with no writer would hold an opening reader forever.
TEST(ReadFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const testing::TempDir temp;
  const fs::path fifo = temp.path / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_of(read_file(fifo, 5)), "not a regular file");
  // This device never ends, so reading until the end would not return.
  EXPECT_EQ(error_of(read_file("/dev/zero", 5)), "not a regular file");
}

}  // namespace
}  // namespace core
