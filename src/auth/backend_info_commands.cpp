/*
 * Answers questions about back ends from two separate sources. A company's web configuration comes
 * from its registry entry, whether or not that company is active in the session, while the status
 * report combines a count from the registry with a live check of the provider in the back end
 * slot.
 */
#include "solvaro/auth/backend_info_commands.hpp"
#include "solvaro/auth/auth_command_table.hpp"

#include <memory>
#include <variant>

namespace solvaro::auth {

core::Result<FirebaseWebConfig> get_firebase_config(SignInState& sign_in, const CompanyRef& args) {
  auto entry = TRY(find_company(sign_in, args.company_id));
  if (!entry) return core::fail("Unknown company: " + args.company_id);
  // The configuration is a variant, so a null pointer here means that the company exists but uses
  // another kind of back end.
  const auto* firebase = std::get_if<FirebaseConfig>(&entry->backend_config);
  if (firebase == nullptr) return core::fail("Firebase not configured for this company");
  return FirebaseWebConfig{.api_key = firebase->api_key,
                           .auth_domain = effective_auth_domain(*firebase),
                           .project_id = firebase->project_id,
                           .storage_bucket = effective_storage_bucket(*firebase)};
}

core::Result<BackendInfo> get_backend_info(SignInState& sign_in) {
  BackendInfo info{.provider = "none"};
  {
    // The inner scope releases the registry before the provider is asked, which may take long.
    auto registry = TRY(sign_in.registry->read());
    info.tenant_count = active_tenant_ids(*registry).size();
  }
  auto provider = current_backend(*sign_in.backend);  // a poisoned slot reads as none active
  if (!provider) return info;
  info.provider = std::string((*provider)->provider_name());
  const auto healthy = (*provider)->health_check();
  info.is_connected = healthy && *healthy;
  return info;
}

AUTH_BACKEND_INFO_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
