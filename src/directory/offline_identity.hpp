// The remembered signed-in user, so saved surveys open without a network:
// written to "offline_identity.json" in the application-data folder at every
// sign-in, loaded back at start-up while it is fresh, removed at sign-out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "core/json/record.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/user_role.hpp"

namespace solvaro {

struct OfflineIdentity {
  std::string tenant_id;
  std::string user_id;
  std::string user_email;
  auth::UserRole user_role = auth::UserRole::customer;
  std::string signed_in_at;  // RFC 3339; only the freshness rule reads its form
};

constexpr auto json_record(const OfflineIdentity*) {
  using core::json::field;
  return core::json::record<OfflineIdentity>(
      "OfflineIdentity", field("tenant_id", &OfflineIdentity::tenant_id),
      field("user_id", &OfflineIdentity::user_id), field("user_email", &OfflineIdentity::user_email),
      field("user_role", &OfflineIdentity::user_role), field("signed_in_at", &OfflineIdentity::signed_in_at));
}

inline constexpr std::string_view kOfflineIdentityFileName = "offline_identity.json";

// Who signed in, stamped `now` in the program's RFC 3339 form.
OfflineIdentity offline_identity_from_session(const auth::AuthSession& session, core::Timestamp now);

// Usable when `signed_in_at` reads as RFC 3339, lies at most 300 s after
// `now` (clock difference) and at most 14 days before it, both bounds included.
bool offline_identity_is_fresh(const OfflineIdentity& identity, core::Timestamp now);

// The identity in the folder's file when it reads and is fresh; none in
// every other case, silently, and the file is left as it is.
std::optional<OfflineIdentity> load_offline_identity(const std::filesystem::path& app_data_dir,
                                                     core::Timestamp now);

// Replaces the file whole; the failure texts are those of write_file_atomically.
core::Result<void> save_offline_identity(const std::filesystem::path& app_data_dir,
                                         const OfflineIdentity& identity);

// Removes the file; a file already gone is success. Fails with
// "Failed to forget the offline sign-in: {cause}".
core::Result<void> forget_offline_identity(const std::filesystem::path& app_data_dir);

}  // namespace solvaro
