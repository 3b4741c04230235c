#include "solvaro/update/update_commands.hpp"

#include <fstream>
#include <thread>
#include <utility>

#include "core/base/log.hpp"
#include "hoptane/download.hpp"
#include "shell/startup.hpp"
#include "solvaro/update/install_failure.hpp"

namespace solvaro::update {

namespace {

const auto& update_log() {
  static const auto log = core::logger("solvaro_lib::update");
  return log;
}

// The marker that keeps the window shown after the update restarts the
// program; none when the folder or the file cannot be had.
std::optional<std::filesystem::path> write_marker(UpdateHost& host, const std::string& version) {
  core::Result<std::filesystem::path> folder = host.data_folder();
  if (!folder) return std::nullopt;
  const std::filesystem::path path = *folder / shell::kUpdateMarkerName;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << version;
  return path;
}

}  // namespace

core::Result<std::unique_ptr<Updates>> make_updates(const core::json::Value& section, hoptane::AppFacts app,
                                                    std::unique_ptr<hoptane::InstallerPort> port) {
  std::expected<hoptane::UpdaterConfig, hoptane::UpdaterError> config = hoptane::read_updater_config(section);
  if (!config) return core::fail(hoptane::write_updater_error(config.error()));
  // Installers earlier updates left behind go on a thread nobody waits for.
  std::thread([app_id = hoptane::resolve_app_id(*config, app), folder = port->folder()] {
    hoptane::remove_leftover_installers(app_id, folder);
  }).detach();
  return std::make_unique<Updates>(hoptane::make_updater_state({}, std::move(*config)), std::move(app),
                                   std::move(port));
}

core::Result<MenuCheckOutcome> MenuCheckOutcomeCodec::outcome_of(const core::json::Value& value) {
  using Kind = MenuCheckOutcome::Kind;
  if (!value.is_object()) return core::fail("expected internally tagged enum MenuCheckOutcome");
  const core::json::Value* kind = value.find("kind");
  if (kind == nullptr) return core::fail("missing field `kind`");
  if (!kind->is_string()) return core::fail("invalid type: expected a string for `kind`");
  const std::string& word = kind->as_string();
  if (word == "available") return MenuCheckOutcome{Kind::available, {}};
  if (word == "latest") return MenuCheckOutcome{Kind::latest, {}};
  if (word != "failed") {
    return core::fail("unknown variant `" + word + "`, expected one of `available`, `latest`, `failed`");
  }
  const core::json::Value* error = value.find("error");
  if (error == nullptr) return core::fail("missing field `error`");
  if (!error->is_string()) return core::fail("invalid type: expected a string for `error`");
  return MenuCheckOutcome{Kind::failed, error->as_string()};
}

core::Result<std::optional<UpdateInfo>> update_check(UpdateState& state, UpdaterAccess& updater) {
  std::expected<hoptane::Updater, hoptane::UpdaterError> built =
      hoptane::updater_builder(updater.state, updater.app).build();
  if (!built) return core::fail(hoptane::write_updater_error(built.error()));
  std::expected<std::optional<hoptane::Update>, hoptane::UpdaterError> found = hoptane::check(*built);
  if (!found) return core::fail(hoptane::write_updater_error(found.error()));
  std::optional<UpdateInfo> info;
  if (*found) {
    const hoptane::Update& update = **found;
    info = UpdateInfo{update.version, update.current_version, update.body,
                      update.date ? core::format_rfc3339_offset(*update.date) : std::nullopt};
  }
  auto pending = TRY(state.pending.lock());
  *pending = std::move(*found);
  return info;
}

core::Result<void> update_install(UpdateState& state, UpdaterAccess& updater, UpdateHost& host) {
  std::optional<hoptane::Update> taken;
  {
    auto pending = TRY(state.pending.lock());
    taken = std::exchange(*pending, std::nullopt);
  }
  if (!taken) return core::fail("no update has been found. Check for updates first.");
  const std::optional<std::filesystem::path> marker = write_marker(host, taken->version);
  const auto failed = [&](const std::string& text, std::string answer) -> core::Result<void> {
    update_log()->error("update to {} failed: {}", taken->version, text);
    if (marker) {
      std::error_code ignored;
      std::filesystem::remove(*marker, ignored);
    }
    return core::fail(std::move(answer));
  };
  const auto refused = [&](const hoptane::UpdaterError& error) {
    return failed(hoptane::write_updater_error(error), install_failure_message(error));
  };

  std::uint64_t downloaded = 0;
  // The download verifies the signature before it hands the bytes over.
  auto bytes = hoptane::download_update(
      *taken,
      [&](std::size_t length, std::optional<std::uint64_t> total) {
        downloaded += length;
        host.emit(kProgressEvent, core::json::to_text(UpdateProgress{downloaded, total}));
      },
      [] {});
  if (!bytes) return refused(bytes.error());
  if (auto installed = hoptane::install_update(*taken, *bytes, {updater.bundle, updater.port, updater.system_root});
      !installed) {
    return refused(installed.error());
  }
  if (core::Result<void> restarted = host.restart(); !restarted) {
    return failed(restarted.error().message, restarted.error().message);
  }
  return {};
}

core::Result<void> update_menu_answer(UpdateHost& host, const MenuAnswerArgs& args) {
  using Kind = MenuCheckOutcome::Kind;
  switch (args.outcome.kind) {
    case Kind::available:
      host.show_main_window();
      return {};
    case Kind::latest:
      return host.message_dialog(DialogKind::info, "Solvaro",
                                 "You're up to date: Solvaro " + host.app_version() + " is the newest version.");
    case Kind::failed:
      return host.message_dialog(DialogKind::error, "Solvaro", args.outcome.error);
  }
  return {};
}

UPDATE_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::update
