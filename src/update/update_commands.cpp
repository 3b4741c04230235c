/*
 * Runs the update from check to restart and answers for checks started from the menu. update_check
 * stores what it finds in the shared pending slot, and update_install takes it out again, so a
 * check must succeed before an install can start. An install writes the marker, downloads,
 * installs and restarts in that order, and a failure after the marker step is logged and removes
 * the marker. update_menu_answer touches none of that state and only shows the window or a dialog.
 */
#include "solvaro/update/update_commands.hpp"

#include <fstream>
#include <utility>

#include "core/base/log.hpp"
#include "core/json/tagged.hpp"
#include "core/json/unexpected.hpp"
#include "hoptane/download.hpp"
#include "product/product.hpp"
#include "solvaro/update/install_failure.hpp"
#include "solvaro/update/update_command_table.hpp"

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
  const std::filesystem::path path = *folder / product::kUpdateMarkerName;
  // Truncating replaces the text of a marker left by an earlier attempt, so the file holds this
  // version alone.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << version;
  return path;
}

}  // namespace

core::Result<std::unique_ptr<Updates>> make_updates(const core::json::Value& section, hoptane::AppFacts app,
                                                    std::unique_ptr<hoptane::InstallerPort> port) {
  // Setup reads the app facts and the port's folder here, before both are moved into the Updates
  // object below.
  std::expected<hoptane::UpdaterState, hoptane::UpdaterError> state =
      hoptane::setup_updater(section, {}, app, port->folder());
  if (!state) return core::fail(hoptane::write_updater_error(state.error()));
  return std::make_unique<Updates>(std::move(*state), std::move(app), std::move(port));
}

core::Result<MenuCheckOutcome> MenuCheckOutcomeCodec::outcome_of(const core::json::Value& value) {
  using Kind = MenuCheckOutcome::Kind;
  // The order matters: the position found here is the index tested below, so "latest" is 1 and
  // "failed" is 2.
  static constexpr std::string_view kKinds[] = {"available", "latest", "failed"};
  const std::size_t index = TRY(core::json::tagged_variant(
      value, {"kind", "internally tagged enum MenuCheckOutcome"},
      [](const core::json::Value& tag) -> core::Result<std::size_t> {
        if (!tag.is_string()) {
          return core::fail(core::json::invalid_type(core::json::unexpected_phrase(tag), "variant identifier"));
        }
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
          if (tag.as_string() == kKinds[i]) return i;
        }
        return core::fail(core::json::unknown_variant(tag.as_string(), kKinds));
      }));
  if (index == 0) return MenuCheckOutcome{Kind::available, {}};
  if (index == 1) return MenuCheckOutcome{Kind::latest, {}};
  // The failed outcome's field: by name beside the tag, or the element after it.
  FailedOutcome failed;
  if (value.is_object()) {
    failed = TRY(core::json::from_value<FailedOutcome>(value));
  } else {
    const core::json::Array& elements = value.as_array();
    // The tag is dropped and the rest read by position: ["failed", "no network"] becomes ["no
    // network"], which fills error.
    failed = TRY(core::json::from_value<FailedOutcome>(core::json::Array(elements.begin() + 1, elements.end())));
  }
  return MenuCheckOutcome{Kind::failed, std::move(failed.error)};
}

// Builds a fresh updater for each check. A failed build or check returns before the pending slot
// is touched, so an update found earlier stays available; a check that finds nothing clears it.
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
  // The lock is taken only once the check is over, so it is not held while that runs. info was
  // filled first because the next line moves the update away.
  auto pending = TRY(state.pending.lock());
  *pending = std::move(*found);
  return info;
}

core::Result<void> update_install(UpdateState& state, UpdaterAccess& updater, UpdateHost& host) {
  std::optional<hoptane::Update> taken;
  {
    auto pending = TRY(state.pending.lock());
    // Taking the update out under the lock means a second install call finds the slot empty and is
    // refused. The block ends the lock before the long download, and after a failed install a new
    // check is needed.
    taken = std::exchange(*pending, std::nullopt);
  }
  if (!taken) return core::fail("no update has been found. Check for updates first.");
  // The marker has to be on disk before the restart, so it is written up front and taken back by
  // the failure path.
  const std::optional<std::filesystem::path> marker = write_marker(host, taken->version);
  // Takes two texts: the first goes to the log, the second back to the caller. A failed removal is
  // ignored so that it cannot hide the real error.
  const auto failed = [&](const std::string& text, std::string answer) -> core::Result<void> {
    update_log()->error("update to {} failed: {}", taken->version, text);
    if (marker) {
      std::error_code ignored;
      std::filesystem::remove(*marker, ignored);
    }
    return core::fail(std::move(answer));
  };
  // Logs the updater's own wording but answers with the advice meant for the user.
  const auto refused = [&](const hoptane::UpdaterError& error) {
    return failed(hoptane::write_updater_error(error), install_failure_message(error));
  };

  std::uint64_t downloaded = 0;
  // The download verifies the signature before it hands the bytes over.
  auto bytes = hoptane::download_update(
      *taken,
      [&](std::size_t length, std::optional<std::uint64_t> total) {
        // Each call brings the length of one piece, and the event carries the running sum: pieces
        // of 1000 and 500 report 1000, then 1500.
        downloaded += length;
        host.emit(kProgressEvent, core::json::to_text(UpdateProgress{downloaded, total}));
      },
      [] {});
  if (!bytes) return refused(bytes.error());
  if (auto installed = hoptane::install_update(*taken, *bytes, {updater.bundle, updater.port, updater.system_root});
      !installed) {
    return refused(installed.error());
  }
  // By now the update is installed, yet a failed restart still counts as a failure, with the same
  // text logged and answered.
  if (core::Result<void> restarted = host.restart(); !restarted) {
    return failed(restarted.error().message, restarted.error().message);
  }
  return {};
}

void update_menu_answer(UpdateHost& host, const MenuAnswerArgs& args, command::AnswerOf<void> answer) {
  using Kind = MenuCheckOutcome::Kind;
  // Captures the answer by value, so it is still there if the dialog calls back after this
  // function has returned.
  const auto closed = [answer](core::Result<void> shown) { answer.send_result(std::move(shown)); };
  switch (args.outcome.kind) {
    case Kind::available:
      host.show_main_window();
      return answer.send_result({});
    case Kind::latest:
      return host.message_dialog(DialogKind::info, "Solvaro",
                                 "You're up to date: Solvaro " + host.app_version() + " is the newest version.", closed);
    case Kind::failed:
      return host.message_dialog(DialogKind::error, "Solvaro", args.outcome.error, closed);
  }
}

UPDATE_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::update
