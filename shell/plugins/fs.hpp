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

namespace shell::plugins {

class FsPlugin final : public CommandHandler {
 public:
  explicit FsPlugin(const acl::PathGuard& guard) : guard_(guard) {}

  // exists {path} → bool; read_file {path} → bytes as numbers;
  // read_text_file {path} → text; write_file {path, data: numbers} → null;
  // mkdir {path, options?: {recursive?}} → null; read_dir {path} → entries.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

 private:
  using Payload = core::json::Payload;
  core::Result<std::filesystem::path> checked_path(std::string_view command, const Payload& args,
                                                   acl::Access access) const;

  core::Result<std::string> exists(std::string_view command, const Payload& args);
  core::Result<std::string> read_file(std::string_view command, const Payload& args);
  core::Result<std::string> read_text_file(std::string_view command, const Payload& args);
  core::Result<std::string> write_file(std::string_view command, const Payload& args);
  core::Result<std::string> mkdir(std::string_view command, const Payload& args);
  core::Result<std::string> read_dir(std::string_view command, const Payload& args);

  const acl::PathGuard& guard_;
};

}  // namespace shell::plugins
