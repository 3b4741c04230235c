#include "shell/plugins/spawn.hpp"

#include <glib.h>
#include <spawn.h>

#include <fmt/format.h>

#include <cstring>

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
  // Reaped by the main loop when it ends: no thread waits for it, so quitting
  // never waits for a program the user opened.
  g_child_watch_add(pid, [](GPid ended, gint, gpointer) { g_spawn_close_pid(ended); }, nullptr);
  return {};
}

}  // namespace shell::plugins
