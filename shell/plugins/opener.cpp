#include "shell/plugins/opener.hpp"

#include <filesystem>

#include "shell/acl/url_scope.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {
namespace {

constexpr std::string_view kPlugin = "opener";
// The desktop's own chooser of the default program for an address or folder.
constexpr std::string_view kDesktopOpen = "xdg-open";

}  // namespace

void OpenerPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  static constexpr Route<OpenerPlugin> kRoutes[] = {
      {"open_url", &OpenerPlugin::open_url},
      {"reveal_item_in_dir", &OpenerPlugin::reveal_item_in_dir},
  };
  route(*this, kPlugin, kRoutes, command, args_json, reply);
}

core::Result<void> OpenerPlugin::open_external(std::string_view uri) {
  const acl::CallScopes scopes = TRY(call_scopes(kPlugin, "open_url"));
  TRY(acl::check_open_url(uri, scopes));
  return launch_({std::string(kDesktopOpen), std::string(uri)});
}

core::Result<std::string> OpenerPlugin::open_url(std::string_view command, const Payload& args) {
  const std::string url = TRY(core::json::arg<std::string>(command, "url", args));
  TRY(open_external(url));
  return json(nullptr);
}

core::Result<std::string> OpenerPlugin::reveal_item_in_dir(std::string_view command, const Payload& args) {
  const std::string page_path = TRY(core::json::arg<std::string>(command, "path", args));
  const auto refused = [&] { return core::fail("Not allowed to open path " + page_path); };
  // Held to what the page may read, before anything is looked at on the
  // disk, so the answer tells nothing about paths outside it.
  if (reveal_scope_ == nullptr) return refused();
  const auto path = reveal_scope_->check(page_path, acl::Access::Read, TRY(call_scopes("fs", "read_file")));
  if (!path) return refused();
  std::error_code ec;
  // Only an existing absolute path: the folder handed on can then never read
  // as an option or a relative name.
  if (!path->is_absolute() || !std::filesystem::exists(*path, ec)) return refused();
  TRY(launch_({std::string(kDesktopOpen), path->parent_path().string()}));
  return json(nullptr);
}

}  // namespace shell::plugins
