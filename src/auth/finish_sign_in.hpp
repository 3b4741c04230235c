// The end every sign-in road shares: the role gate, the session, keeping it
// and making the company's provider the active back end. Nothing changes
// before the gate is passed; the session is stored before the back end is
// set, and stays stored when setting it fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/directory/tenant_branding.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kNotSetUp =
    "This account isn't set up for Morvel Direct. Ask an administrator to add you, then sign in again.";

// The branding a road uses when the back end gives none: colours that stand
// in for the ones the company's settings lack, whether the settings' favicon
// is carried, and whether a company without settings gets the built-in
// branding under its own name.
struct BrandingFallback {
  std::string_view primary_color;
  std::string_view secondary_color;
  std::string_view accent_color;
  bool keep_favicon = false;
  bool own_name_without_settings = false;
};

inline constexpr BrandingFallback kPasswordBranding{.primary_color = "#1E3A8A",
                                                    .secondary_color = "#7C3AED",
                                                    .accent_color = "#10B981",
                                                    .keep_favicon = false,
                                                    .own_name_without_settings = true};
inline constexpr BrandingFallback kTokenBranding{.primary_color = "#22c55e",
                                                 .secondary_color = "#1f2937",
                                                 .accent_color = "#f59e0b",
                                                 .keep_favicon = true,
                                                 .own_name_without_settings = false};

TenantBranding fallback_branding(const TenantEntry& company, const BrandingFallback& fallback);

// Who proved to be signed in, and to which company.
struct SignedInUser {
  std::string tenant_id;    // the registry's spelling
  std::string tenant_slug;  // the company id as the page sent it
  std::string user_id;
  std::string user_email;
  std::string role;  // as the back end holds it
  TenantBranding branding;
  core::Secret access_token;
  std::int64_t token_expires_at = 0;
  std::optional<core::Secret> refresh_token;
  std::shared_ptr<BackendProvider> provider;
};

// The lines a road writes while it finishes, all to `to`; "{}" stands for
// the role in `refused` and for the failure in the two failure lines. An
// empty text writes no line.
struct FinishLines {
  std::ostream* to = nullptr;
  std::string refused;
  std::string built;
  std::string stored;
  std::string store_failed;
  std::string backend_failed;
};

// Refuses a role that maps to customer (the empty one and none included)
// with kNotSetUp; otherwise the session with every installation type,
// stored and made active. Fails with the slots' lock texts unchanged.
core::Result<AuthSession> finish_sign_in(SignInState& state, SignedInUser user, const FinishLines& lines);

}  // namespace solvaro::auth
