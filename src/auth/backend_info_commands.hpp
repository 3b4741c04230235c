// Commands that tell the page about the companies' back ends: a company's
// web configuration for the page's own cloud client, and which back end is
// active and whether it answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "solvaro/auth/company_commands.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/command.hpp"

namespace solvaro::auth {

// What the page's cloud client needs of a company on Firebase; the keys are
// the client's own, in camelCase.
struct FirebaseWebConfig {
  std::string api_key;
  std::string auth_domain;
  std::string project_id;
  std::string storage_bucket;
  friend bool operator==(const FirebaseWebConfig&, const FirebaseWebConfig&) = default;
};
constexpr auto json_record(const FirebaseWebConfig*) {
  using core::json::field;
  using T = FirebaseWebConfig;
  return core::json::record<T>("FirebaseWebConfig", field("apiKey", &T::api_key),
                               field("authDomain", &T::auth_domain), field("projectId", &T::project_id),
                               field("storageBucket", &T::storage_bucket));
}

struct BackendInfo {
  std::string provider;  // the active provider's own name, or "none"
  bool is_connected = false;
  std::uint64_t tenant_count = 0;  // active companies of the registry
  friend bool operator==(const BackendInfo&, const BackendInfo&) = default;
};
constexpr auto json_record(const BackendInfo*) {
  using core::json::field;
  using T = BackendInfo;
  return core::json::record<T>("BackendInfo", field("provider", &T::provider),
                               field("is_connected", &T::is_connected),
                               field("tenant_count", &T::tenant_count));
}

// For any active company, signed in or not; a missing domain or bucket is
// the project's default. Fails with "Unknown company: {id}" or "Firebase not
// configured for this company" (a company whose configuration is Cloudflare's).
core::Result<FirebaseWebConfig> get_firebase_config(SignInState& sign_in, const CompanyRef& args);

// The health check runs under no lock, on the command's own handle of the
// provider, so a slow back end holds up no sign-in or sign-out; its failure
// reads as not connected.
core::Result<BackendInfo> get_backend_info(SignInState& sign_in);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::auth
