/*
 * Answers a ping after noting it on the console, and defines the runners for the diagnostic
 * commands, whose other bodies are inline in the header.
 */
#include "solvaro/auth/diagnostic_commands.hpp"

#include <iostream>

#include "core/base/log.hpp"
#include "solvaro/auth/auth_command_table.hpp"

namespace solvaro::auth {

std::string ping_test() {
  core::console_line(std::cout, "solvaro::auth", spdlog::level::info,
                     "🏓 [PING] Command received - desktop shell is working");
  return "pong";
}

AUTH_DIAGNOSTIC_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
