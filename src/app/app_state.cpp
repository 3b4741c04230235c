#include "solvaro/app/app_state.hpp"

#include <chrono>
#include <system_error>

#include "core/base/log.hpp"

namespace solvaro {

core::Result<AppState> load_app_state(const std::filesystem::path& app_data_dir, core::Timestamp now,
                                      std::ostream& log) {
  std::error_code error;
  std::filesystem::create_directories(app_data_dir, error);
  if (error) return core::fail("Failed to create app data directory: " + error.message());

  AppState state;
  DatabaseHooks hooks;
  hooks.say = [&log](std::string_view line) {
    core::console_line(log, "solvaro::database", spdlog::level::info, line);
  };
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
  state.backend = std::make_shared<core::SharedGuarded<std::shared_ptr<BackendProvider>>>();
  state.pending_oauth = std::make_shared<core::Guarded<std::optional<auth::PendingOAuth>>>();
  return state;
}

core::Result<std::shared_ptr<BackendProvider>> current_backend(AppState& state) {
  auto backend = TRY(state.backend->read());
  if (*backend == nullptr) return core::fail("Not logged in - no backend provider active");
  return *backend;
}

core::Result<void> set_backend(AppState& state, std::shared_ptr<BackendProvider> provider) {
  auto backend = TRY(state.backend->write());
  *backend = std::move(provider);
  return {};
}

core::Result<void> clear_backend(AppState& state) {
  auto backend = TRY(state.backend->write());
  backend->reset();
  return {};
}

core::Result<void> store_session(AppState& state, auth::AuthSession session, core::Timestamp now,
                                 std::ostream& warn) {
  OfflineIdentity identity = offline_identity_from_session(session, now);
  {
    auto slot = TRY(state.session->write());
    *slot = std::move(session);
  }
  // The file is written under the identity lock, so the file and the slot
  // always hold the same sign-in when two finish at once.
  auto slot = state.offline_identity->write();
  if (auto saved = save_offline_identity(state.app_data_dir, identity); !saved) {
    core::console_line(
        warn, "solvaro::session", spdlog::level::warn,
        "⚠️ Signed in, but surveys will not open offline after a restart: " + saved.error().message);
  }
  if (slot) **slot = std::move(identity);
  return {};
}

core::Result<void> clear_session(AppState& state) {
  {
    auto slot = TRY(state.session->write());
    slot->reset();
  }
  auto slot = state.offline_identity->write();
  if (slot) (*slot)->reset();
  return forget_offline_identity(state.app_data_dir);
}

core::Timestamp now_utc() {
  return core::Timestamp::from_system(std::chrono::system_clock::now());
}

}  // namespace solvaro
