#include "shell/plugins/spawn.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace shell::plugins {

core::Result<void> spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return core::fail("nothing to start");
  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = ::posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ); error != 0) {
    return core::fail(fmt::format("could not start {}: {}", argv[0], std::strerror(error)));
  }
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace shell::plugins
