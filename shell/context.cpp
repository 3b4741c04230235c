#include "shell/context.hpp"

#include <cstdlib>

namespace shell {

// Nine directives in a fixed order; hosts are those of the services the page
// talks to directly. The two "http://…localhost" origins keep the policy valid
// for a web view that serves the local protocols over plain HTTP.
const std::string_view kContentSecurityPolicy =
    "default-src 'self' asset: http://asset.localhost ipc: http://ipc.localhost; "
    "script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
    "font-src 'self' data: https://fonts.gstatic.com; "
    "img-src 'self' asset: http://asset.localhost data: blob: https:; "
    "media-src 'self' asset: http://asset.localhost data: blob: https:; "
    "connect-src 'self' ipc: http://ipc.localhost https://*.googleapis.com https://*.firebaseio.com "
    "wss://*.firebaseio.com https://*.firebaseapp.com https://*.firebasestorage.app https://*.vantory.co.uk "
    "https://morvel.co.uk https://mor-vel.co.uk https://fonts.googleapis.com https://fonts.gstatic.com "
    "https://*.twilio.com wss://*.twilio.com; "
    "worker-src 'self' blob:; "
    "frame-src 'self' blob: https://www.youtube-nocookie.com https://*.firebaseapp.com "
    "https://firebasestorage.googleapis.com https://*.firebasestorage.app";

core::Result<std::filesystem::path> app_data_dir() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return core::fail("Failed to get app data directory");
  }
  return base / kIdentifier;
}

std::filesystem::path web_view_data_dir(const std::filesystem::path& app_data) {
  return app_data / "webview";
}

std::filesystem::path log_dir(const std::filesystem::path& app_data) {
  return app_data / "logs";
}

}  // namespace shell
