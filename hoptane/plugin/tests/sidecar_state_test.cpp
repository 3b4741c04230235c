/*
 * Exercises the install id, the whole-file write and the sequence history of the sidecar state.
 * The fixture gives each of its tests a folder path of its own and clears it before and after, so
 * persist_state_file has to create the folders it needs. Files are read back with plain streams
 * and stat, not with the code under test. The id generator and the history text are checked in
 * memory, without the fixture.
 */
#include "hoptane/sidecar_state.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace hoptane {
namespace {

namespace fs = std::filesystem;

class StateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart. Nothing is created here, so a test starts
    // with root_ missing.
    root_ = fs::temp_directory_path() / ("hoptane_state_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // info starts zeroed, so a failed stat gives mode 0 besides the recorded failure. The mask drops
  // the file type bits and leaves the permissions.
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
  }

  fs::path root_;
};

TEST(InstallId, IsThirtyTwoLowercaseHexDigitsAndOnePerProcess) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string id = new_install_id();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);

  // The slots exist before any thread starts, so the references stay valid and each thread writes
  // its own without a lock. Comparing addresses, not text, shows that all callers got one string
  // object.
  std::vector<const std::string*> ids(8);
  std::vector<std::thread> threads;
  for (auto& slot : ids) threads.emplace_back([&slot] { slot = &process_install_id(); });
  for (auto& t : threads) t.join();
  for (const std::string* id : ids) EXPECT_EQ(id, &process_install_id());
}

TEST_F(StateFolder, InstallIdIsTrimmedAndBlankOrMissingGivesNone) {
  EXPECT_EQ(read_install_id(root_), std::nullopt);
  // Trimming takes the outer blanks only: the inner space and the capital letter stay, so a read
  // id need not have the generated hex form.
  write(root_ / "install-id", "  \tAbc-1 x\n");
  EXPECT_EQ(read_install_id(root_), "Abc-1 x");
  write(root_ / "install-id", " \n\t ");
  EXPECT_EQ(read_install_id(root_), std::nullopt);
}

TEST_F(StateFolder, PersistCreatesAPrivateFolderAndReplacesWhole) {
  const fs::path file = root_ / "a" / "hoptane" / "install-id";
  ASSERT_TRUE(persist_state_file(file, "0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(read(file), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(mode(file), 0600u);
  EXPECT_EQ(mode(root_ / "a" / "hoptane"), 0700u);
  // One byte over 32: writing into the old file without cutting it would leave 31 old digits
  // behind.
  ASSERT_TRUE(persist_state_file(file, "x"));
  EXPECT_EQ(read(file), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // A folder in the file's place cannot be replaced; no temporary file stays.
  fs::create_directories(root_ / "taken" / "inside");
  auto refused = persist_state_file(root_ / "taken", "x");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Failed to replace " + (root_ / "taken").string() + ": Is a directory");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

TEST_F(StateFolder, ConcurrentWritersNeverLeaveATornFile) {
  // Whole-file replacement does not depend on the file system; a memory-backed
  // one keeps 800 flushes to the disk out of the test's time.
  if (fs::is_directory("/dev/shm")) root_ = fs::path("/dev/shm") / root_.filename();
  const fs::path file = root_ / "hoptane" / "sequences.json";
  std::vector<std::string> contents;
  for (int t = 0; t < 8; ++t) {
    SequenceHistory history;
    history.set(sequence_key("app", "ch" + std::to_string(t)), 1000 + t);
    // Writers of different sizes, so a mix would show.
    for (int pad = 0; pad < t * 40; ++pad) history.set(sequence_key("pad", std::to_string(pad)), pad);
    // Filled before any thread starts and only read afterwards, so the threads share it without a
    // lock. Text t has 1 + 40t entries: 1 for the first, 281 for the last.
    contents.push_back(history.text());
  }
  std::vector<std::thread> threads;
  std::atomic<bool> failed = false;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) failed = failed || !persist_state_file(file, contents[t]);
    });
  }
  std::atomic<bool> torn = false;
  std::thread reader([&] {
    for (int i = 0; i < 400; ++i) {
      // Until the first replacement there is no file, and an empty read would count as torn.
      if (!fs::exists(file)) continue;
      const std::string seen = read(file);
      torn = torn || std::find(contents.begin(), contents.end(), seen) == contents.end();
    }
  });
  for (auto& t : threads) t.join();
  reader.join();
  EXPECT_FALSE(failed);
  EXPECT_FALSE(torn);
  EXPECT_NE(std::find(contents.begin(), contents.end(), read(file)), contents.end());
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(SequenceHistory, WritesTheIndentedFormAndKeepsOtherMembers) {
  SequenceHistory history;
  history.set(sequence_key("A", "stable"), 42);
  EXPECT_EQ(history.text(), "{\n  \"A|stable\": 42\n}");

  // Of these members accepted gives back 7 alone: -1, 1.0 and a string count as no sequence,
  // though the members themselves are kept.
  auto read = SequenceHistory::from_text(R"({"z|beta":"x","B|stable":7,"A|stable":-1,"A|beta":1.0,"C|x":{"b":1,"a":2}})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->accepted("B|stable"), 7u);
  EXPECT_EQ(read->accepted("A|stable"), std::nullopt);
  EXPECT_EQ(read->accepted("A|beta"), std::nullopt);
  EXPECT_EQ(read->accepted("z|beta"), std::nullopt);
  EXPECT_EQ(read->accepted("missing"), std::nullopt);
  read->set("A|stable", 18446744073709551615u);
  // The new number replaces -1, 1.0 keeps its spelling, and keys come out sorted at both levels.
  EXPECT_EQ(read->text(),
            "{\n  \"A|beta\": 1.0,\n  \"A|stable\": 18446744073709551615,\n  \"B|stable\": 7,\n"
            "  \"C|x\": {\n    \"a\": 2,\n    \"b\": 1\n  },\n  \"z|beta\": \"x\"\n}");
  EXPECT_EQ(SequenceHistory::from_text("[]"), std::nullopt);
  EXPECT_EQ(SequenceHistory::from_text("{"), std::nullopt);
  EXPECT_EQ(SequenceHistory::from_text("{}")->text(), "{}");
}

}  // namespace
}  // namespace hoptane
