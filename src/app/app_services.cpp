/*
 * Builds the services the commands use and registers them in two stages. The handle, the executor
 * and the updater, where there is one, need no shared state and come first; the rest is made over
 * the state's database, session and other handles, each in its own optional member, and registered
 * at the end. The order of building matters where one service takes another: the sync engine needs
 * the sign-in state, and the Google sign-in needs the event relay.
 */
#include "solvaro/app/app_services.hpp"

namespace solvaro::app {

survey::SurveyStore survey_store(const AppState& state) {
  return survey::SurveyStore{.db = state.db,
                             .session = state.session,
                             .offline_identity = state.offline_identity,
                             .clock = state.clock,
                             .new_id = state.new_id};
}

AppServices::AppServices(AppState* state, AppHandle& app, command::BackgroundExecutor& background,
                         std::stop_token quit) {
  const core::net::ClientFactory http(std::move(quit));
  services_.provide<tray::TrayHandle>(app).provide<update::UpdateHost>(app).provide(background);
  if (update::Updates* updates = app.updates()) services_.provide(updates->state).provide(updates->access);
  // Without a state the optionals stay empty and events_ stays null, which the destructor allows
  // for.
  if (state == nullptr) return;
  surveys_.emplace(survey_store(*state));
  sign_in_.emplace(auth::SignInState{.app_data_dir = state->app_data_dir,
                                     .session = state->session,
                                     .offline_identity = state->offline_identity,
                                     .registry = state->registry,
                                     .backend = state->backend,
                                     .clock = state->clock,
                                     .http = http});
  events_ = std::make_shared<auth::EventRelay>(
      [&app](std::string_view event, std::string payload_json) { app.emit(event, std::move(payload_json)); });
  google_.emplace(auth::GoogleSignIn{.pending = state->pending_oauth, .events = events_});
  media_.emplace(media::MediaLibrary{.db = state->db,
                                     .session = state->session,
                                     .clock = state->clock,
                                     .new_id = state->new_id,
                                     .host = &app});
  directory_.emplace(DirectoryLookupState{
      .app_data_dir = state->app_data_dir, .registry = state->registry, .clock = state->clock, .http = http});
  // A push that waited for the sync lock carries on with the long work.
  sync_.emplace(sync::SyncEngine{
      .db = state->db,
      .sign_in = *sign_in_,
      .data_folder = state->app_data_dir,
      .pushes = std::make_shared<sync::PushLedger>(
          [&background](std::function<void()> work) { background.post(std::move(work)); })});
  gcs_.emplace(
      gcs::GcsExplorer{.enabled = gcs::development_build(), .db = state->db, .clock = state->clock, .http = http});
  // The optionals dereferenced here were all filled above; a new service must be emplaced before
  // its line in this chain.
  services_.provide(*surveys_)
      .provide(*sign_in_)
      .provide(*google_)
      .provide(*directory_)
      .provide(*state->session)
      .provide(*state->db)
      .provide(*media_)
      .provide(*sync_)
      .provide(*gcs_);
}

AppServices::~AppServices() {
  // The relay is shared with the Google sign-in and its function holds a bare reference to app, so
  // it is cut off here and not left to the last holder's release.
  if (events_) events_->detach();
}

}  // namespace solvaro::app
