// The end of every sign-in that already holds an ID token of the company's
// identity service (an e-mailed code, Apple, Android Google). The token is
// not trusted: the identity service's account lookup says whose it is, the
// company's Firestore profile gives the role, and only then is the session
// built, stored and the company's provider made active. Progress goes to
// the error stream under the caller's label, the success line to the output.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kCouldNotVerify =
    "Couldn't verify your account — check your connection and try again.";

// What the profile document users/{uid} says of the role.
struct RoleFound {
  std::string role;  // as stored, possibly empty
};
struct NoProfile {};  // no document, or no text role in it
struct Unreadable {
  std::string description;
};
using RoleLookup = std::variant<RoleFound, NoProfile, Unreadable>;

// Reads the profile with the user's own token as bearer; the user id is one
// escaped path segment. A status other than 2xx and 404 also writes "[auth]
// users/{uid} role fetch HTTP {status}" to `err`.
RoleLookup fetch_user_role(const core::net::ClientFactory& http, std::string_view project_id, std::string_view user_id,
                           std::string_view id_token, std::ostream& err);

// The role text a lookup found, or the refusal after its "[{label}] REFUSED:
// …" line; a found role is announced as "[{label}] users/{uid}.role = {}".
core::Result<std::string> profile_role(std::ostream& err, std::string_view label, const RoleLookup& lookup,
                                       std::string_view email);

// Fails with "Unknown company: {}", "Firebase not configured", "Could not
// verify the sign-in token: {}", "Sign-in token rejected by Firebase: {}",
// "Could not read the account lookup: {}", "Sign-in token matched no
// account", "Account lookup returned no uid", "Failed to initialize backend:
// {}", the profile's refusals and the slots' lock texts.
core::Result<AuthSession> complete_token_signin(SignInState& state, const core::Secret& id_token,
                                                std::string_view company_id, std::optional<core::Secret> refresh_token,
                                                std::string_view label);

}  // namespace solvaro::auth
