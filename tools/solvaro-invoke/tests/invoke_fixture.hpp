// Runs the solvaro-invoke program as a subprocess in a fresh folder, the way
// command tests drive the real dispatcher and state.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace solvaro::testing {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class SolvaroInvoke : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            fmt::format("solvaro_invoke_{}_{}", ::getpid(),
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path data() const { return root_ / "data"; }

  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs the program with `args` after "--data-dir DIR", feeding `input`.
  Ran run(const std::vector<std::string>& args, const std::string& input = "") const {
    return run(args, input, data());
  }
  Ran run(const std::vector<std::string>& args, const std::string& input, const fs::path& data_dir) const {
    std::ofstream(root_ / "in", std::ios::binary) << input;
    std::vector<std::string> argv_text{SOLVARO_INVOKE, "--data-dir", data_dir.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& each : argv_text) argv.push_back(each.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, (root_ / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (root_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (root_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    Ran result;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
      int wait_status = 0;
      ::waitpid(child, &wait_status, 0);
      result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    result.out = slurp(root_ / "out");
    result.err = slurp(root_ / "err");
    return result;
  }

  fs::path root_;
};

}  // namespace solvaro::testing
