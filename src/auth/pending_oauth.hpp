// The Google sign-in in progress, kept in AppState between its start and its
// completion.
#pragma once

#include <string>

namespace solvaro::auth {

struct PendingOAuth {
  std::string code_verifier;
  std::string code_challenge;
  std::string state;         // expected back from the browser
  std::string redirect_uri;  // exactly as sent; the token exchange repeats it
};

}  // namespace solvaro::auth
