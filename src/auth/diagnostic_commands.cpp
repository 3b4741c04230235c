#include "solvaro/auth/diagnostic_commands.hpp"

namespace solvaro::auth {

std::string ping_test(std::ostream& log) {
  log << "🏓 [PING] Command received - desktop shell is working" << std::endl;
  return "pong";
}

}  // namespace solvaro::auth
