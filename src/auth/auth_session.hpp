// The signed-in session, built by the sign-in commands and kept whole in
// AppState. Only what the session slot and the offline identity read of it
// is here yet; the sign-in code completes it.
#pragma once

#include <string>

#include "solvaro/auth/user_role.hpp"

namespace solvaro::auth {

struct AuthSession {
  std::string tenant_id;
  std::string user_id;
  std::string user_email;
  UserRole user_role = UserRole::customer;
};

}  // namespace solvaro::auth
