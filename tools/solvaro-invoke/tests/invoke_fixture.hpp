// Runs the solvaro-invoke program as a subprocess in a fresh folder, the way
// command tests drive the real dispatcher and state.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/base/time.hpp"
#include "core/json/reader.hpp"
#include "core/json/value.hpp"
#include "core/json/writer.hpp"
#include "core/tests/sqlite_rows.hpp"
#include "core/tests/temp_dir.hpp"
#include "fake_cloud.hpp"

namespace solvaro::testing {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class SolvaroInvoke : public ::testing::Test {
 protected:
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
    Ran result;
    if (const pid_t child = start(args, input, data_dir); child > 0) {
      int wait_status = 0;
      ::waitpid(child, &wait_status, 0);
      result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    result.out = slurp(root_ / "out");
    result.err = slurp(root_ / "err");
    return result;
  }
  // Starts the program as `run` does and leaves it running: its process id, or 0.
  pid_t start(const std::vector<std::string>& args, const std::string& input, const fs::path& data_dir) const {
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
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) != 0) child = 0;
    posix_spawn_file_actions_destroy(&files);
    return child;
  }

  // SQL straight on the program's database file.
  void sql(const std::string& text) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data() / "solvaro.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  // Every row of `query`, its columns joined by "|" ("NULL" for NULL).
  std::vector<std::string> rows(const std::string& query) const {
    return core::testing::sqlite_rows(data() / "solvaro.db", query);
  }

  core::testing::TempDir folder_;
  fs::path root_ = folder_.path;
};

// The loopback fakes of every cloud service for the whole suite, reached by
// the program through the test transport.
class CloudInvoke : public SolvaroInvoke {
 protected:
  static void SetUpTestSuite() {
    cloud_ = new fakes::FakeCloud();
    transport_ = new core::testing::TempDir();
    cloud_->write_transport(transport_->path);
    ::setenv("SOLVARO_TEST_TRANSPORT", (transport_->path / "transport.json").c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("SOLVARO_TEST_TRANSPORT");
    delete cloud_;
    delete transport_;
  }

  static fakes::FakeCloud& cloud() { return *cloud_; }

  static inline fakes::FakeCloud* cloud_ = nullptr;
  static inline core::testing::TempDir* transport_ = nullptr;
};

// Survey commands one call at a time, signed in by a remembered identity.
class SurveyInvoke : public SolvaroInvoke {
 protected:
  // Remembers a user of `tenant` who signed in a minute ago.
  void remember(const std::string& tenant) {
    fs::create_directories(data());
    const auto now = core::Timestamp::from_system(std::chrono::system_clock::now());
    std::ofstream(data() / "offline_identity.json")
        << fmt::format(R"({{"tenant_id":"{}","user_id":"u1","user_email":"ann@acme.test",)"
                       R"("user_role":"engineer","signed_in_at":"{}"}})",
                       tenant, core::format_rfc3339({now.seconds - 60, 0}));
  }

  // One command: its answer read as JSON, or its rejection text.
  std::pair<core::json::Value, std::string> call(const std::string& command, const std::string& args) {
    Ran ran = run({command, args});
    if (!ran.out.empty()) ran.out.pop_back();  // the line break
    if (ran.status != 0) return {core::json::Value(), ran.out};
    auto value = core::json::parse(ran.out);
    EXPECT_TRUE(value) << ran.out;
    return {value ? *value : core::json::Value(), ""};
  }
  core::json::Value ok(const std::string& command, const std::string& args) {
    auto [value, error] = call(command, args);
    EXPECT_EQ(error, "") << command << " " << args;
    return value;
  }
  std::string err(const std::string& command, const std::string& args) { return call(command, args).second; }
};

inline const core::json::Value& at(const core::json::Value& v, std::string_view key) {
  static const core::json::Value missing;
  const core::json::Value* found = v.is_object() ? v.find(key) : nullptr;
  return found ? *found : missing;
}

inline std::string text(const core::json::Value& v) {
  return v.is_string() ? std::string(v.as_string()) : core::json::to_text(v);
}

}  // namespace solvaro::testing
