// The one shared record every command may ask for, built once at start-up
// and kept for the life of the process.
//
// Each field but the folder is a shared handle to its own lock, so a task can
// keep a handle while it waits. The locks are blocking, held only for short
// synchronous sections and never two at once (except where a lock order is
// documented, e.g. the registry's). A lock poisoned by a failed task makes
// every accessor fail with "poisoned lock: another task failed inside".
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/uuid.hpp"
#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/pending_oauth.hpp"
#include "solvaro/backend/active_backend.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/directory/offline_identity.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro {

struct AppState {
  std::filesystem::path app_data_dir;
  std::shared_ptr<core::Guarded<Database>> db;
  std::shared_ptr<core::SharedGuarded<std::optional<auth::AuthSession>>> session;
  std::shared_ptr<core::SharedGuarded<std::optional<OfflineIdentity>>> offline_identity;
  std::shared_ptr<core::SharedGuarded<TenantRegistryStore>> registry;
  std::shared_ptr<BackendSlot> backend;
  std::shared_ptr<core::Guarded<std::optional<auth::PendingOAuth>>> pending_oauth;
  // The one clock and id source the services are handed; tests set them.
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  core::IdSource new_id = core::new_uuid_v4;
};

// What start-up loads from the application-data folder: creates the folder,
// opens "solvaro.db", loads the tenant registry and the offline identity
// (kept only when fresh at `now`). Fails with "Failed to create app data
// directory", "Failed to initialize database" or "Failed to initialize
// tenant registry", each followed by ": " and the cause. The registry's and
// the database's progress lines go to `log`.
core::Result<AppState> load_app_state(const std::filesystem::path& app_data_dir, core::Timestamp now,
                                      std::ostream& log = std::cout);

// The active provider, or "Not logged in - no backend provider active".
core::Result<std::shared_ptr<BackendProvider>> current_backend(AppState& state);
// The same text also when the active provider serves another company.
core::Result<std::shared_ptr<BackendProvider>> current_backend_for(AppState& state, std::string_view tenant_id);
// Replaces the active provider, kept with the registry's spelling of its
// company's id; on a poisoned lock nothing changes.
core::Result<void> set_backend(AppState& state, std::string tenant_id, std::shared_ptr<BackendProvider> provider);
core::Result<void> clear_backend(AppState& state);

// Keeps the session and remembers its user offline: the session slot first
// (a poisoned slot fails and nothing changes), then, holding the identity
// lock, the identity file (a failure only warns on `warn`) and the identity
// slot (skipped when poisoned).
core::Result<void> store_session(AppState& state, auth::AuthSession session, core::Timestamp now,
                                 std::ostream& warn = std::cerr);
// Empties the session (a poisoned slot fails and nothing changes) and the
// identity slot (skipped when poisoned) and, still holding its lock, forgets
// the identity file and returns that result.
core::Result<void> clear_session(AppState& state);

// The system clock as the accessors and loaders take it.
core::Timestamp now_utc();

}  // namespace solvaro
