// The shell's application-information commands ("plugin:app|…"): the only
// way the page learns the product's name, version and identifier.
#pragma once

#include "shell/bridge.hpp"

namespace shell {

class AppInfoPlugin : public CommandHandler {
 public:
  // "name", "version", "identifier" and "shell_version" resolve with the
  // text, "bundle_type" with null; anything else rejects with
  // "Command … not found".
  void invoke(std::string_view command, std::string args_json, Reply reply) override;
};

}  // namespace shell
