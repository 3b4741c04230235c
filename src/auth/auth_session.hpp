// The signed-in session, built by the sign-in commands, kept whole in
// AppState and handed to the page, which keeps it as its tenant context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"
#include "solvaro/auth/user_role.hpp"
#include "solvaro/directory/tenant_branding.hpp"
#include "solvaro/jobs/installation_type.hpp"

namespace solvaro::auth {

struct AuthSession {
  std::string tenant_id;
  std::string tenant_slug;
  std::string user_id;
  std::string user_email;
  UserRole user_role = UserRole::customer;
  TenantBranding branding;
  std::vector<jobs::InstallationType> licensed_types;
  core::Secret access_token;
  std::int64_t token_expires_at = 0;  // Unix seconds
  std::optional<core::Secret> refresh_token;
  friend bool operator==(const AuthSession&, const AuthSession&) = default;
};

constexpr auto json_record(const AuthSession*) {
  using core::json::field;
  using T = AuthSession;
  return core::json::record<T>(
      "AuthSession", field("tenant_id", &T::tenant_id), field("tenant_slug", &T::tenant_slug),
      field("user_id", &T::user_id), field("user_email", &T::user_email), field("user_role", &T::user_role),
      field("branding", &T::branding), field("licensed_types", &T::licensed_types),
      field("access_token", &T::access_token), field("token_expires_at", &T::token_expires_at),
      field("refresh_token", &T::refresh_token));
}

}  // namespace solvaro::auth
