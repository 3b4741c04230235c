/*
 * Exercises write_file_atomically on real files in a temporary folder: the content and mode it
 * leaves, the error text of each failing step, a symbolic link waiting at the temporary name, and
 * concurrent writers of one path.
 */
#include "core/base/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/tests/error_of.hpp"
#include "temp_dir.hpp"

namespace core {
namespace {

using testing::error_of;

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TempDir temp_;
  // Refers into temp_, so it must stay declared after it: members are initialized in declaration
  // order.
  const fs::path& dir_ = temp_.path;
};

TEST_F(AtomicFile, ReplacesAWiderFileWholeAndPrivately) {
  const fs::path target = dir_ / "photo.jpg";
  { std::ofstream(target) << std::string(1000, 'x'); }
  // Starting from 0777 shows that the 0600 expected below is not taken over from the replaced
  // file.
  fs::permissions(target, fs::perms::all);
  ASSERT_TRUE(write_file_atomically(target, "short"));
  EXPECT_EQ(read(target), "short");
  EXPECT_FALSE(fs::exists(dir_ / "photo.jpg.tmp"));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFile, EachFailureNamesItsStepAndPath) {
  // Appending an empty name leaves a path ending in a separator, which has no file name.
  EXPECT_EQ(error_of(write_file_atomically(dir_ / "", "x")),
            "Not a file path: " + (dir_ / "").string());

  const fs::path missing = dir_ / "no" / "such.json";
  EXPECT_EQ(error_of(write_file_atomically(missing, "x")),
            "Failed to create " + missing.string() + ".tmp: No such file or directory");

  // A folder in the target's place cannot be replaced by a file; the old content stays.
  const fs::path folder = dir_ / "taken";
  // The inner folder makes the target non-empty, and its survival shows that the failed
  // replacement removed nothing.
  fs::create_directories(folder / "inside");
  EXPECT_EQ(error_of(write_file_atomically(folder, "x")),
            "Failed to replace " + folder.string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

TEST_F(AtomicFile, ALinkPlantedAtTheTemporaryNameIsNeverFollowed) {
  const fs::path target = dir_ / "identity.json";
  const fs::path elsewhere = dir_ / "elsewhere";
  { std::ofstream(elsewhere) << "keep"; }
  // The link sits at the target's name plus ".tmp". Writing through it would put "new" into
  // elsewhere, which the last check would catch.
  fs::create_symlink(elsewhere, dir_ / "identity.json.tmp");
  ASSERT_TRUE(write_file_atomically(target, "new"));
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(read(elsewhere), "keep");
}

TEST_F(AtomicFile, WritersOfOnePathTakeTurns) {
  const fs::path target = dir_ / "registry.json";
  std::vector<std::thread> writers;
  for (char letter : std::string("abcdefgh")) {
    writers.emplace_back([&target, letter] {
      // Eight threads write 20 times each, every write 64 KiB of the thread's own letter, so
      // interleaved writes would show up as mixed letters or a wrong size.
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(write_file_atomically(target, std::string(65536, letter)));
    });
  }
  for (auto& writer : writers) writer.join();
  const std::string last = read(target);
  ASSERT_EQ(last.size(), 65536u);
  // Any thread may finish last, so the first byte decides which letter the whole file must hold.
  EXPECT_EQ(last, std::string(65536, last[0]));
}

}  // namespace
}  // namespace core
