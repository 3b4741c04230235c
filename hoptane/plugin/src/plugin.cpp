/*
 * Runs the page's updater commands on task threads and answers each with JSON text or an error.
 * invoke admits a known name and starts a task, run_command parses the arguments and picks the
 * handler, and the handler calls the updater, download and install code. The steps are linked
 * through the caller's resource table: check stores an Update and returns its id, download takes
 * that id and stores the bytes under another, and install takes both. download_and_install needs
 * only the first id.
 */
#include "hoptane/plugin.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/json/command_args.hpp"
#include "core/json/writer.hpp"
#include "hoptane/download.hpp"
#include "hoptane/download_event.hpp"
#include "hoptane/update_signature.hpp"
#include "hoptane/updater.hpp"
#include "shell/channel.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace hoptane {
namespace {

using core::json::arg;
using core::json::Payload;
using Pairs = std::vector<std::pair<std::string, std::string>>;
namespace ue = updater_error;

// run_command treats whatever it does not match as the last of these, so a name added here needs
// its own branch there.
constexpr std::array<std::string_view, 4> kCommands{"check", "download", "install", "download_and_install"};

core::Error failure(const UpdaterError& error) {
  return core::Error{write_updater_error(error)};
}

// Carries an updater result over to core::Result, so the handlers can pass it to TRY. The void
// case is split off because there is no value to move out.
template <class T>
core::Result<T> or_failure(std::expected<T, UpdaterError> result) {
  if (!result) return std::unexpected(failure(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

std::chrono::milliseconds millis(std::uint64_t value) {
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(value));
}

// The download commands' headers: every pair kept, in order, a repeated name included.
core::Result<HeaderMap> header_map(const Pairs& pairs) {
  // The first bad pair ends the call, and its name is checked before its value.
  HeaderMap headers;
  for (const auto& [name, value] : pairs) {
    if (!valid_header_name(name)) return std::unexpected(failure(ue::BadHeaderName{}));
    if (!valid_header_value(value)) return std::unexpected(failure(ue::BadHeaderValue{}));
    headers.emplace_back(name, value);
  }
  return headers;
}

// Holds references, so it is good for one command only: it is built inside the task's closure,
// which owns the copied view, and must not be kept after run_command returns.
struct Context {
  const UpdaterState& state;
  const AppFacts& app;
  const InstallEnvironment& install;
  const shell::CallerView& view;
  std::stop_token stop;  // the task's: the shell stops it when it closes
};

core::Result<std::string> check_command(const Context& c, std::string_view command, const Payload& args) {
  // All arguments are read before the builder is touched, so a malformed one fails before any
  // check for an update starts.
  const auto headers = TRY(arg<std::optional<Pairs>>(command, "headers", args));
  const auto timeout = TRY(arg<std::optional<std::uint64_t>>(command, "timeout", args));
  const auto proxy = TRY(arg<std::optional<std::string>>(command, "proxy", args));
  const auto target = TRY(arg<std::optional<std::string>>(command, "target", args));

  UpdaterBuilder builder = updater_builder(c.state, c.app);
  for (const auto& [name, value] : headers.value_or(Pairs{})) {
    if (auto added = builder.header(name, value); !added) return std::unexpected(failure(added.error()));
  }
  if (timeout) builder.timeout = millis(*timeout);
  if (proxy) {
    core::Result<core::Url> url = core::parse_url(*proxy);
    if (!url) return std::unexpected(failure(ue::BadUrl{url.error().message}));
    builder.proxy = std::move(*url);
  }
  if (target) builder.target = *target;
  const Updater updater = TRY(or_failure(builder.build()));
  std::optional<Update> found = TRY(or_failure(check(updater, c.stop)));
  // No update is a success, answered with JSON null rather than an error.
  if (!found) return std::string("null");

  std::optional<std::string> date;
  if (found->date) {
    // Done before the update is stored, so a date that cannot be written leaves no resource
    // behind.
    date = core::format_rfc3339_offset(*found->date);
    if (!date) return std::unexpected(failure(ue::DateFormat{}));
  }
  auto update = std::make_shared<Update>(std::move(*found));
  // The fields are copied while `update` still holds the record; the add below moves the pointer
  // away, so the id can only be filled in afterwards.
  UpdateMetadata metadata{.rid = 0,
                          .current_version = update->current_version,
                          .version = update->version,
                          .date = std::move(date),
                          .body = update->body,
                          .raw_json = update->raw_json,
                          .store_url = update->store_url ? std::optional(update->store_url->href()) : std::nullopt,
                          .zk = update->zk};
  metadata.rid = c.view.resources->add(std::move(update));
  return core::json::to_text(metadata);
}

// The kept `Update` under `rid` with the call's headers and time-out applied
// to a copy; the kept record never changes.
core::Result<Update> update_for_download(const Context& c, std::string_view command, const Payload& args,
                                         shell::ChannelRef& channel) {
  const auto rid = TRY(arg<std::uint32_t>(command, "rid", args));
  channel = TRY(arg<shell::ChannelRef>(command, "onEvent", args));
  const auto headers = TRY(arg<std::optional<Pairs>>(command, "headers", args));
  const auto timeout = TRY(arg<std::optional<std::uint64_t>>(command, "timeout", args));
  // Dereferencing copies the record, so a second download with the same id starts again from the
  // stored headers and time-out.
  Update update = *TRY(c.view.resources->get<Update>(rid));
  // Given headers replace the stored set instead of adding to it: an empty list clears it, an
  // absent one keeps it.
  if (headers) update.headers = TRY(header_map(*headers));
  if (timeout) update.timeout = millis(*timeout);
  return update;
}

// Downloads with the page's channel told "Started" before the first piece,
// "Progress" for each and "Finished" at the end of the body.
core::Result<std::vector<std::uint8_t>> download_to_channel(const Update& update, const shell::Channel& channel,
                                                            std::stop_token stop) {
  // Shared by all calls of the piece callback, so "Started" goes out once, with the total known at
  // the first piece. Two pieces give Started, Progress, Progress, Finished; with no piece there is
  // no "Started".
  bool started = false;
  return or_failure(download_update(
      update,
      [&](std::size_t length, std::optional<std::uint64_t> total) {
        if (!started) channel.send(download_event_json(download::Started{total}));
        started = true;
        channel.send(download_event_json(download::Progress{length}));
      },
      [&] { channel.send(download_event_json(download::Finished{})); }, std::move(stop)));
}

core::Result<std::string> download_command(const Context& c, std::string_view command, const Payload& args) {
  shell::ChannelRef ref;
  const Update update = TRY(update_for_download(c, command, args, ref));
  std::vector<std::uint8_t> bytes = TRY(download_to_channel(update, shell::Channel(ref, c.view.channels), c.stop));
  // The table keeps the bytes alive between the two commands; the page passes this id back to
  // install as `bytesRid`.
  const shell::ResourceId rid = c.view.resources->add(std::make_shared<DownloadedBytes>(std::move(bytes)));
  return std::to_string(rid);
}

core::Result<std::string> install_command(const Context& c, std::string_view command, const Payload& args) {
  const auto update_rid = TRY(arg<std::uint32_t>(command, "updateRid", args));
  const auto bytes_rid = TRY(arg<std::uint32_t>(command, "bytesRid", args));
  const auto restart = TRY(arg<std::optional<bool>>(command, "restartAfterInstall", args));
  std::shared_ptr<Update> kept = TRY(c.view.resources->get<Update>(update_rid));
  std::shared_ptr<DownloadedBytes> bytes = TRY(c.view.resources->get<DownloadedBytes>(bytes_rid));
  // A copy, so the restart choice holds for this call and the stored update keeps its own.
  Update update = *kept;
  if (restart) update.restart_after_install = *restart;
  // The page names the update and the bytes by separate ids and could pair any two, so the
  // signature is checked on exactly this pair before anything is handed over.
  TRY(or_failure(verify_update_signature(update, bytes->bytes)));
  // On failure TRY returns before the close below, so the bytes stay stored and the page can try
  // again with the same ids. With the system's port a started installer ends the process here, and
  // the rest runs only with a port that returns.
  TRY(or_failure(install_update(update, bytes->bytes, c.install)));
  (void)c.view.resources->close(bytes_rid);
  return std::string("null");
}

core::Result<std::string> download_and_install_command(const Context& c, std::string_view command,
                                                       const Payload& args) {
  shell::ChannelRef ref;
  Update update = TRY(update_for_download(c, command, args, ref));
  // Read before the download begins, so a malformed value costs no transfer.
  const auto restart = TRY(arg<std::optional<bool>>(command, "restartAfterInstall", args));
  if (restart) update.restart_after_install = *restart;
  // These bytes stay local to the call and never enter the resource table, so there is no id to
  // close.
  const std::vector<std::uint8_t> bytes =
      TRY(download_to_channel(update, shell::Channel(ref, c.view.channels), c.stop));
  TRY(or_failure(install_update(update, bytes, c.install)));
  return std::string("null");
}

core::Result<std::string> run_command(const Context& c, std::string_view command, const std::string& args_json) {
  const Payload args = TRY(shell::plugins::read_payload(args_json));
  if (command == "check") return check_command(c, command, args);
  if (command == "download") return download_command(c, command, args);
  if (command == "install") return install_command(c, command, args);
  // Only "download_and_install" can be left, as invoke has refused names outside kCommands.
  return download_and_install_command(c, command, args);
}

}  // namespace

UpdaterPlugin::UpdaterPlugin(const UpdaterState& state, const AppFacts& app, InstallEnvironment install,
                             shell::TaskThreads::Spawn spawn)
    : state_(state), app_(app), install_(std::move(install)), tasks_(64, std::move(spawn)) {}

void UpdaterPlugin::invoke(const shell::CallerView& view, std::string_view command, std::string args_json,
                           shell::Reply reply) {
  const auto known = std::ranges::find(kCommands, command);
  // Answered at once, without using a task.
  if (known == kCommands.end()) return reply(shell::plugins::unknown_command(kPluginName, command));
  // Shared with the task, so a call whose task never starts is still answered.
  auto answer = std::make_shared<shell::Reply>(std::move(reply));
  // The name is captured from kCommands, whose literals live as long as the program, because the
  // caller's `command` view may be gone when the task runs. The closure also holds `this`, so the
  // plugin must outlive its tasks.
  auto started = tasks_.start(
      [this, name = *known, view, args_json = std::move(args_json), answer](std::stop_token stop) {
        (*answer)(shell::plugins::answer(run_command({state_, app_, install_, view, std::move(stop)}, name, args_json)));
      });
  if (!started) (*answer)(std::unexpected(started.error().message));
}

}  // namespace hoptane
