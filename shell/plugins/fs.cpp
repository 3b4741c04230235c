/*
 * Answers the page's file commands by parsing JSON arguments, resolving the path through the guard
 * and making the system call. The three entry points differ in the answer form they want and in
 * whether a body comes along; they hand the work to a task thread, where a route table or a direct
 * call picks the handler. Each handler goes through `checked_path` before it touches the disk and
 * uses only the path that returns. Failures travel back as error values through `TRY` and end in
 * the reply.
 */
#include "shell/plugins/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/base/read_file.hpp"
#include "core/base/unique_fd.hpp"
#include "core/base/utf8.hpp"
#include "core/json/record.hpp"
#include "core/json/writer.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {
namespace {

namespace fs = std::filesystem;
using core::json::arg;

constexpr std::string_view kPlugin = "fs";
constexpr std::string_view kWriteFile = "write_file";

struct MkdirOptions {
  bool recursive = false;
};
constexpr auto json_record(const MkdirOptions*) {
  using core::json::field;
  return core::json::record<MkdirOptions>("MkdirOptions",
                                          field("recursive", &MkdirOptions::recursive).defaulted());
}

core::Error io_failure(std::string_view what, const fs::path& path, std::string_view cause) {
  return core::Error{fmt::format("failed to {} at path: {} with error: {}", what, path.string(), cause)};
}

// Takes an errno value: ENOENT while opening /a/b reads "failed to open file at path: /a/b with
// error: No such file or directory".
core::Error io_failure(std::string_view what, const fs::path& path, int error) {
  return io_failure(what, path, std::strerror(error));
}

// Never through a symbolic link put at the checked path since.
core::Result<std::string> read_bytes(const fs::path& path) {
  auto bytes = core::read_regular_file(path, {.cap = kMaxReadBytes, .follow_links = false});
  if (!bytes) {
    return std::unexpected(io_failure(bytes.error().opening ? "open file" : "read file", path, bytes.error().text()));
  }
  return std::move(*bytes);
}

core::Result<void> write_bytes(const fs::path& path, std::string_view data) {
  // An existing file is emptied by the open itself, so empty `data` leaves a zero-length file. The
  // 0600 mode applies only when the open creates the file.
  const core::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file) return std::unexpected(io_failure("open file", path, errno));
  std::size_t done = 0;
  // A write may take fewer bytes than offered: if 4 of 10 go out, `done` is 4 and the next round
  // offers the remaining 6 from there.
  while (done < data.size()) {
    const ssize_t n = ::write(file.get(), data.data() + done, data.size() - done);
    // Interrupted before anything was written, so the same bytes are offered again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(io_failure("write file", path, errno));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

void FsPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  run(command, std::move(args_json), std::move(reply), AnswerForm::json);
}

void FsPlugin::invoke_for_bytes(std::string_view command, std::string args_json, Reply reply) {
  run(command, std::move(args_json), std::move(reply), AnswerForm::bytes);
}

void FsPlugin::invoke_with_body(std::string_view command, std::string args_json, std::string body,
                                Reply reply) {
  if (command != kWriteFile) return CommandHandler::invoke_with_body(command, {}, {}, std::move(reply));
  // `reply` is copied into the task, not moved, because it is still needed below when no thread
  // could be started.
  auto started = threads_.start(
      [this, args_json = std::move(args_json), body = std::move(body), reply](std::stop_token) {
        auto args = read_payload(args_json);
        if (!args) return reply(std::unexpected(args.error().message));
        // The constant is passed because `command` is only a view, and its text may be gone by the
        // time the task runs.
        reply(answer(write_file(kWriteFile, *args, body)));
      });
  if (!started) reply(std::unexpected(started.error().message));
}

void FsPlugin::run(std::string_view command, std::string args_json, Reply reply, AnswerForm wanted) {
  static constexpr Route<FsPlugin> kRoutes[] = {
      {"exists", &FsPlugin::exists},
      {"read_file", &FsPlugin::read_file, AnswerForm::bytes},
      {"read_text_file", &FsPlugin::read_text_file},
      {"mkdir", &FsPlugin::mkdir},
      {"read_dir", &FsPlugin::read_dir},
  };
  // A file's bytes never travel as JSON: they are the call's body.
  if (command == kWriteFile) {
    return reply(
        std::unexpected(fmt::format("Command {} refused: it takes the file's bytes as its body", command)));
  }
  // The task owns a copy of the command name, since the caller's view need not outlive this call.
  auto started = threads_.start(
      [this, command = std::string(command), args_json = std::move(args_json), reply, wanted](std::stop_token) {
        route(*this, kPlugin, kRoutes, command, args_json, reply, wanted);
      });
  if (!started) reply(std::unexpected(started.error().message));
}

// Scopes are looked up per command, so the same path can be judged differently for two commands. A
// missing path argument fails before the guard is asked.
core::Result<fs::path> FsPlugin::checked_path(std::string_view command, const Payload& args,
                                              acl::Access access) const {
  const std::string path = TRY(arg<std::string>(command, "path", args));
  const acl::CallScopes scopes = TRY(call_scopes(kPlugin, command));
  return guard_.check(path, access, scopes);
}

core::Result<std::string> FsPlugin::exists(std::string_view command, const Payload& args) {
  const fs::path path = TRY(checked_path(command, args, acl::Access::Read));
  struct stat info {};
  // Any `lstat` failure answers false rather than an error. The link itself is examined, so a
  // dangling one still counts as existing.
  return json(::lstat(path.c_str(), &info) == 0);
}

core::Result<std::string> FsPlugin::read_file(std::string_view command, const Payload& args) {
  const fs::path path = TRY(checked_path(command, args, acl::Access::Read));
  // Returned without `json()`, to match the bytes form given in this command's route.
  return read_bytes(path);
}

core::Result<std::string> FsPlugin::read_text_file(std::string_view command, const Payload& args) {
  const fs::path path = TRY(checked_path(command, args, acl::Access::Read));
  std::string text = TRY(read_bytes(path));
  // Checked before the text becomes a JSON string, which can't carry arbitrary bytes.
  if (!core::is_valid_utf8(text)) return core::fail("stream did not contain valid UTF-8");
  return json(std::move(text));
}

core::Result<std::string> FsPlugin::write_file(std::string_view command, const Payload& args,
                                               std::string_view bytes) {
  const fs::path path = TRY(checked_path(command, args, acl::Access::Write));
  TRY(write_bytes(path, bytes));
  return json(nullptr);
}

core::Result<std::string> FsPlugin::mkdir(std::string_view command, const Payload& args) {
  // Without options the defaults apply, so only a single level is created.
  const auto options =
      TRY(arg<std::optional<MkdirOptions>>(command, "options", args)).value_or(MkdirOptions{});
  const fs::path path = TRY(checked_path(command, args, acl::Access::Write));
  std::error_code ec;
  // An already existing directory is a success here, while the plain `mkdir` below fails with
  // EEXIST.
  if (options.recursive) {
    fs::create_directories(path, ec);
  } else if (::mkdir(path.c_str(), 0700) != 0) {
    ec.assign(errno, std::generic_category());
  }
  if (ec) return std::unexpected(io_failure("create directory", path, ec.value()));
  return json(nullptr);
}

core::Result<std::string> FsPlugin::read_dir(std::string_view command, const Payload& args) {
  const fs::path path = TRY(checked_path(command, args, acl::Access::Read));
  std::error_code ec;
  core::json::Array entries;
  // Both a failed open and a failed step set `ec`, which ends the loop and is reported after it.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    // The entry's own type is taken, not its target's: a link to a folder has `isSymlink` true and
    // `isDirectory` false.
    const fs::file_status status = it->symlink_status(ec);
    // Leaves before `increment`, which would clear `ec` on success and hide this failure.
    if (ec) break;
    entries.push_back(core::json::Object{
        {"isDirectory", fs::is_directory(status)},
        {"isFile", fs::is_regular_file(status)},
        {"isSymlink", fs::is_symlink(status)},
        {"name", it->path().filename().string()},
    });
  }
  if (ec) return std::unexpected(io_failure("read directory", path, ec.value()));
  // Directory order is unspecified, so entries are sorted by name for a stable answer. The
  // comparison goes by bytes, which puts "Zed" before "apple".
  std::ranges::sort(entries, {}, [](const core::json::Value& e) { return e.find("name")->as_string(); });
  return json(std::move(entries));
}

}  // namespace shell::plugins
