// The real program started under a virtual display with its own data and
// config folders, for the tests of start-up, tray and page.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace solvaro::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kIdentifier = "uk.co.halvern.solvaro";

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls `done` until it holds or `limit` passes; the sanitizer build starts slowly.
template <class F>
bool eventually(F done, std::chrono::seconds limit = 60s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

// Whether `still` keeps holding, polled, for all of `span`: a state that
// must last, such as a window that stays hidden or a program that runs on.
template <class F>
bool holds_for(F still, std::chrono::milliseconds span) {
  for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
    if (!still()) return false;
    std::this_thread::sleep_for(50ms);
  }
  return still();
}

// What `command` printed, or nothing when it failed.
inline std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// The X id of the main window, or empty while there is none. Picked by its
// class as well as its title: the tray's stand-in icon is titled "Solvaro" too.
inline std::string main_window_id() {
  // The walk fails when some window goes away during it: walk again.
  std::optional<std::string> walked;
  for (int attempt = 0; attempt < 5 && !walked; ++attempt) walked = output_of("xwininfo -root -tree");
  const std::string tree = walked.value_or("");
  const auto at = tree.find(R"( "Solvaro": ("solvaro" "Solvaro"))");
  if (at == std::string::npos) return {};
  const auto start = tree.rfind("0x", at);
  return start == std::string::npos ? std::string() : tree.substr(start, at - start);
}

// "IsViewable", "IsUnMapped", or empty while there is no main window.
inline std::string window_map_state() {
  const std::string id = main_window_id();
  if (id.empty()) return {};
  const std::string out = output_of("xwininfo -id " + id).value_or("");
  auto at = out.find("Map State: ");
  if (at == std::string::npos) return {};
  at += 11;
  return out.substr(at, out.find('\n', at) - at);
}

// One run of the program in a fresh home: data under data/, settings under config/.
class Program : public ::testing::Test {
 public:
  fs::path home;
  fs::path data_home;
  fs::path app_data;
  std::optional<pid_t> pid;
  std::map<std::string, std::optional<std::string>> env_overrides;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "solvaro-start-XXXXXX").string();
    home = mkdtemp(pattern.data());
    data_home = home / "data";
    app_data = data_home / kIdentifier;
    fs::create_directories(data_home);
  }

  void TearDown() override {
    if (pid) {
      // The whole group: the web view's helper processes write to the cache
      // folder and would outlive the program by a moment.
      kill(-*pid, SIGKILL);
      waitpid(*pid, nullptr, 0);
    }
    eventually([&] {
      std::error_code busy;
      fs::remove_all(home, busy);
      return !busy;
    }, 10s);
  }

  void set_env(std::string name, std::optional<std::string> value) {
    env_overrides[std::move(name)] = std::move(value);
  }

  // This process's environment with the fresh home and the overrides.
  std::vector<std::string> environment() const {
    std::map<std::string, std::optional<std::string>, std::less<>> env{
        {"HOME", home.string()},
        {"XDG_DATA_HOME", data_home.string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"NO_AT_BRIDGE", "1"},
        {"MESA_SHADER_CACHE_DISABLE", "true"}};
    for (auto& [name, value] : env_overrides) env[name] = value;
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      auto name = entry.substr(0, entry.find('='));
      if (!env.contains(name)) entries.emplace_back(entry);
    }
    for (auto& [name, value] : env) {
      if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
  }

  // Starts the program with `args`, its output going to out.txt and err.txt.
  void start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), SOLVARO_PROGRAM);
    pid = spawn(args, "");
  }

  // Starts `args[0]` (looked up in PATH) in the environment above; its
  // output goes to <name>out.txt and <name>err.txt.
  pid_t spawn(std::vector<std::string> args, const std::string& name) {
    std::vector<std::string> entries = environment();
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (home / (name + "out.txt")).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (home / (name + "err.txt")).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Each child leads its own process group so TearDown can end its helpers too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    EXPECT_EQ(posix_spawnp(&child, argv[0], &files, &attributes, argv.data(), envp.data()), 0) << argv[0];
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return child;
  }

  std::string out() const { return read_file(home / "out.txt"); }
  std::string err() const { return read_file(home / "err.txt"); }

  std::string startup_lines() const {
    return "🌱 Solvaro Platform initialized\n📂 Data directory: " + app_data.string() +
           "\n🏢 Tenant registry loaded: ";
  }

  bool started() const {
    return out().find("🔐 Dynamic provisioning active - awaiting login\n") != std::string::npos;
  }

  // The exit code, once the process has ended by itself within `limit`.
  std::optional<int> exit_code(std::chrono::seconds limit = 60s) {
    int status = 0;
    bool ended = eventually([&] { return waitpid(*pid, &status, WNOHANG) == *pid; }, limit);
    if (!ended) return std::nullopt;
    pid.reset();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool running() { return !exit_code(0s); }

  void write_marker(std::chrono::seconds age) {
    fs::create_directories(app_data);
    auto marker = app_data / "show-window-after-update";
    std::ofstream(marker) << "";
    fs::last_write_time(marker, fs::file_time_type::clock::now() - age);
  }
};

}  // namespace solvaro::testing
