// The services the commands are handed, made once from the shared state and
// the running application's handle: each command names the narrow ones it
// needs (the survey store, who is signed in, the directory, the database,
// the tray, the cloud storage explorer).
#pragma once

#include <optional>
#include <stop_token>

#include "solvaro/app/app_handle.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/auth/oauth/google_signin_start.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/command/background.hpp"
#include "solvaro/command/services.hpp"
#include "solvaro/directory/directory_lookup.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"

namespace solvaro::app {

// The survey store over the state's database, sign-in, clock and ids.
survey::SurveyStore survey_store(const AppState& state);

class AppServices {
 public:
  // `state` may be null until start-up has built it; then only the handle
  // and the executor of long work are provided and the commands needing more
  // are refused. All three outlive this. `quit` reaches every cloud request
  // (every client the commands make comes from one factory holding it) and
  // every piece of long work.
  AppServices(AppState* state, AppHandle& app, command::BackgroundExecutor& background, std::stop_token quit);
  // Events of sign-ins still waiting are dropped from here on.
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  [[nodiscard]] const command::Services& services() const { return services_; }

 private:
  std::optional<survey::SurveyStore> surveys_;
  std::optional<auth::SignInState> sign_in_;
  std::shared_ptr<auth::EventRelay> events_;
  std::optional<auth::GoogleSignIn> google_;
  std::optional<media::MediaLibrary> media_;
  std::optional<DirectoryLookupState> directory_;
  std::optional<sync::SyncEngine> sync_;
  std::optional<gcs::GcsExplorer> gcs_;
  command::Services services_;
};

}  // namespace solvaro::app
