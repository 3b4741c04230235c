// The page's file plugin ("plugin:fs|…"): whole-file reads and writes,
// existence checks, folder creation and listing. Every path passes the
// path guard first and the file is then opened at the canonical path the
// guard returned, never following a symlink put there since.
#pragma once

#include <string>
#include <string_view>

#include "core/json/command_args.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/bridge.hpp"
#include "shell/task_threads.hpp"

namespace shell::plugins {

// Files larger than this are not read for the page.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

class FsPlugin final : public CommandHandler {
 public:
  // Every call runs on a thread of its own, never on the caller's (the main
  // loop's) thread; threads still running are joined when the plugin goes.
  explicit FsPlugin(const acl::PathGuard& guard, TaskThreads::Spawn spawn = TaskThreads::spawn_thread)
      : guard_(guard), threads_(64, std::move(spawn)) {}

  // exists {path} → bool; read_file {path} → the file's raw bytes (answered
  // in bytes only); read_text_file {path} → text; write_file {path} with the
  // file's raw bytes as the call's body (taken that way only) → null; mkdir
  // {path, options?: {recursive?}} → null; read_dir {path} → entries.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;
  void invoke_for_bytes(std::string_view command, std::string args_json, Reply reply) override;
  void invoke_with_body(std::string_view command, std::string args_json, std::string body,
                        Reply reply) override;

 private:
  using Payload = core::json::Payload;
  void run(std::string_view command, std::string args_json, Reply reply, AnswerForm wanted);
  core::Result<std::filesystem::path> checked_path(std::string_view command, const Payload& args,
                                                   acl::Access access) const;

  core::Result<std::string> exists(std::string_view command, const Payload& args);
  core::Result<std::string> read_file(std::string_view command, const Payload& args);
  core::Result<std::string> read_text_file(std::string_view command, const Payload& args);
  core::Result<std::string> write_file(std::string_view command, const Payload& args, std::string_view bytes);
  core::Result<std::string> mkdir(std::string_view command, const Payload& args);
  core::Result<std::string> read_dir(std::string_view command, const Payload& args);

  const acl::PathGuard& guard_;
  TaskThreads threads_;  // last: joined before the guard reference is dropped
};

}  // namespace shell::plugins
