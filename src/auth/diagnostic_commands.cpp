#include "solvaro/auth/diagnostic_commands.hpp"

#include <iostream>

namespace solvaro::auth {

std::string ping_test() {
  std::cout << "🏓 [PING] Command received - desktop shell is working" << std::endl;
  return "pong";
}

AUTH_DIAGNOSTIC_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
