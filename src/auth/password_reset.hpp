// Asks the identity service to e-mail a password-reset link to a user of a
// company on Firebase. Needs no session and changes nothing.
#pragma once

#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

struct PasswordResetArgs {
  std::string email;
  std::string company_id;
};
constexpr auto json_record(const PasswordResetArgs*) {
  return core::json::record<PasswordResetArgs>("PasswordResetArgs", SOLVARO_ARG(PasswordResetArgs, email),
                                               SOLVARO_ARG(PasswordResetArgs, company_id));
}

// The address goes as typed. Fails with "Company not found", "Password reset
// is only supported for Firebase backends", "Failed to send request: {}",
// "No account found with this email address" or "Failed to send reset
// email: {the service's reply}".
core::Result<void> send_password_reset_email(SignInState& state, const PasswordResetArgs& args);

}  // namespace solvaro::auth
