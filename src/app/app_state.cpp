/*
 * Loads the shared record at start-up and gives callers short ways to its backend, session and
 * identity slots. Loading runs folder, database, registry, then the slots, and stops at the first
 * failure, so a caller gets a complete state or none. The accessors keep no logic of their own:
 * each passes the state's slots to a function that does the work on them.
 */
#include "solvaro/app/app_state.hpp"

#include <chrono>
#include <system_error>

#include "core/base/log.hpp"
#include "solvaro/auth/sign_in_state.hpp"

namespace solvaro {

core::Result<AppState> load_app_state(const std::filesystem::path& app_data_dir, core::Timestamp now,
                                      std::ostream& log) {
  // With an error_code, an existing folder is no error and a failure comes back as a value, not an
  // exception.
  std::error_code error;
  std::filesystem::create_directories(app_data_dir, error);
  if (error) return core::fail("Failed to create app data directory: " + error.message());

  AppState state;
  DatabaseHooks hooks;
  hooks.say = [&log](std::string_view line) {
    core::console_line(log, "solvaro::database", spdlog::level::info, line);
  };
  // Captures the pointer itself, so the hook still works after state moves to the caller; a clock
  // put into state.clock later does not reach it.
  hooks.clock = [clock = state.clock] { return clock->now(); };  // the one clock the services are handed too
  auto database = open_database(app_data_dir / "solvaro.db", std::move(hooks));
  if (!database) return std::unexpected(database.error().context("Failed to initialize database"));
  auto registry = load_tenant_registry(app_data_dir, log);
  if (!registry) return std::unexpected(registry.error().context("Failed to initialize tenant registry"));

  state.app_data_dir = app_data_dir;
  state.db = std::make_shared<core::Guarded<Database>>(std::move(*database));
  state.session = std::make_shared<core::SharedGuarded<std::optional<auth::AuthSession>>>();
  state.offline_identity = std::make_shared<core::SharedGuarded<std::optional<OfflineIdentity>>>(
      load_offline_identity(app_data_dir, now));
  state.registry = std::make_shared<core::SharedGuarded<TenantRegistryStore>>(std::move(*registry));
  state.backend = std::make_shared<BackendSlot>();
  state.pending_oauth = std::make_shared<core::Guarded<std::optional<auth::PendingOAuth>>>();
  return state;
}

core::Result<std::shared_ptr<BackendProvider>> current_backend(AppState& state) {
  // The argument is a BackendSlot, so this picks the other overload and does not call itself.
  return current_backend(*state.backend);
}

core::Result<std::shared_ptr<BackendProvider>> current_backend_for(AppState& state, std::string_view tenant_id) {
  return current_backend_for(*state.backend, tenant_id);
}

core::Result<void> set_backend(AppState& state, std::string tenant_id, std::shared_ptr<BackendProvider> provider) {
  return set_backend(*state.backend, std::move(tenant_id), std::move(provider));
}

core::Result<void> clear_backend(AppState& state) {
  return clear_backend(*state.backend);
}

core::Result<void> store_session(AppState& state, auth::AuthSession session, core::Timestamp now,
                                 std::ostream& warn) {
  // A short-lived record built from the state's own handles; the members not named here keep their
  // defaults.
  auth::SignInState slots{.app_data_dir = state.app_data_dir,
                          .session = state.session,
                          .offline_identity = state.offline_identity,
                          .err = &warn};
  return auth::store_session(slots, std::move(session), now);
}

core::Result<void> clear_session(AppState& state) {
  auth::SignInState slots{
      .app_data_dir = state.app_data_dir, .session = state.session, .offline_identity = state.offline_identity};
  return auth::clear_session(slots);
}

core::Timestamp now_utc() {
  // Reads the system clock directly, not state.clock, so a clock set by a test has no effect here.
  return core::Timestamp::from_system(std::chrono::system_clock::now());
}

}  // namespace solvaro
