// The page's opener plugin ("plugin:opener|…"): hands addresses the opener
// scope allows (mailto:, tel:, http:, https:) to the desktop's default
// program, and shows a file in its folder.
#pragma once

#include <string>
#include <string_view>

#include "core/json/command_args.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/bridge.hpp"
#include "shell/plugins/spawn.hpp"

namespace shell::plugins {

class OpenerPlugin final : public CommandHandler {
 public:
  // Without `reveal_scope` no folder is ever shown.
  explicit OpenerPlugin(Launch launch = spawn_detached, const acl::PathGuard* reveal_scope = nullptr)
      : launch_(std::move(launch)), reveal_scope_(reveal_scope) {}

  // open_url {url} → null, "Not allowed to open url <url>" outside the
  // scope; reveal_item_in_dir {path} → null, opens the folder of a file the
  // page may read, "Not allowed to open path <path>" for any other path.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

  // An address the main view was kept from navigating to: opened under the
  // same scope as open_url.
  core::Result<void> open_external(std::string_view uri);

 private:
  using Payload = core::json::Payload;
  core::Result<std::string> open_url(std::string_view command, const Payload& args);
  core::Result<std::string> reveal_item_in_dir(std::string_view command, const Payload& args);

  Launch launch_;
  const acl::PathGuard* reveal_scope_;
};

}  // namespace shell::plugins
