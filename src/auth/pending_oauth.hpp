// The Google sign-in in progress, kept in AppState between its start and its
// completion. It belongs to one company and lives for kPendingOAuthLifetime.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/guarded.hpp"

namespace solvaro::auth {

// How long a started sign-in may be completed, and how long its listener waits.
inline constexpr std::int64_t kPendingOAuthLifetime = 300;  // seconds

struct PendingOAuth {
  std::string code_verifier;
  std::string code_challenge;
  std::string state;         // expected back from the browser
  std::string redirect_uri;  // exactly as sent; the token exchange repeats it
  std::string company_id;    // the registry's spelling of the company it was started for
  std::int64_t started_at = 0;  // seconds since the Unix epoch
};

using PendingOAuthSlot = core::Guarded<std::optional<PendingOAuth>>;

}  // namespace solvaro::auth
