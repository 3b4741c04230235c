#include "solvaro/directory/offline_identity.hpp"

#include <system_error>

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/base/read_file.hpp"

namespace solvaro {
namespace {

// Up to five minutes of clock difference between machines is tolerated.
constexpr std::int64_t kFutureToleranceSeconds = 300;
// An identity is trusted offline for 14 days after its sign-in.
constexpr std::int64_t kFreshForSeconds = 14 * 24 * 60 * 60;
// The file holds five short fields; anything far larger is not ours.
constexpr std::size_t kIdentityFileCap = 64 * 1024;

std::filesystem::path identity_path(const std::filesystem::path& app_data_dir) {
  return app_data_dir / kOfflineIdentityFileName;
}

}  // namespace

OfflineIdentity offline_identity_from_session(const auth::AuthSession& session, core::Timestamp now) {
  return OfflineIdentity{session.tenant_id, session.user_id, session.user_email, session.user_role,
                         core::format_rfc3339(now)};
}

bool offline_identity_is_fresh(const OfflineIdentity& identity, core::Timestamp now) {
  auto signed_in = core::parse_rfc3339(identity.signed_in_at);
  if (!signed_in) return false;
  // Compared whole seconds first, then nanoseconds, so no sum can overflow.
  const core::Timestamp latest{now.seconds + kFutureToleranceSeconds, now.nanos};
  if (*signed_in > latest) return false;
  const core::Timestamp earliest{now.seconds - kFreshForSeconds, now.nanos};
  return *signed_in >= earliest;
}

std::optional<OfflineIdentity> load_offline_identity(const std::filesystem::path& app_data_dir,
                                                     core::Timestamp now) {
  auto text = core::read_file(identity_path(app_data_dir), kIdentityFileCap);
  if (!text || !*text) return std::nullopt;
  auto identity = core::json::from_text<OfflineIdentity>(**text);
  if (!identity || !offline_identity_is_fresh(*identity, now)) return std::nullopt;
  return std::move(*identity);
}

core::Result<void> save_offline_identity(const std::filesystem::path& app_data_dir,
                                         const OfflineIdentity& identity) {
  return core::write_file_atomically(identity_path(app_data_dir),
                                     core::json::to_text(identity, core::json::Layout::pretty));
}

core::Result<void> forget_offline_identity(const std::filesystem::path& app_data_dir) {
  std::error_code error;
  std::filesystem::remove(identity_path(app_data_dir), error);
  if (error) return core::fail(fmt::format("Failed to forget the offline sign-in: {}", error.message()));
  return {};
}

}  // namespace solvaro
