#include "shell/context.hpp"

#include <cstdlib>
#include <string>

#include "shell/web_hosts.hpp"

namespace shell {

namespace {

// Nine directives in a fixed order. The two "http://…localhost" origins keep
// the policy valid for a web view that serves the local protocols over plain HTTP.
constexpr std::string policy_text() {
  using namespace web_hosts;
  std::string p;
  const auto https = [&p](std::string_view host) { ((p += " https://") += host); };
  const auto https_below = [&p](std::string_view domain) { ((p += " https://*.") += domain); };
  const auto wss_below = [&p](std::string_view domain) { ((p += " wss://*.") += domain); };

  p += "default-src 'self' asset: http://asset.localhost ipc: http://ipc.localhost; ";
  p += "script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; ";
  p += "style-src 'self' 'unsafe-inline'";
  https(kFontsStyleHost);
  p += "; font-src 'self' data:";
  https(kFontsFileHost);
  p += "; img-src 'self' asset: http://asset.localhost data: blob: https:; ";
  p += "media-src 'self' asset: http://asset.localhost data: blob: https:; ";
  p += "connect-src 'self' ipc: http://ipc.localhost";
  https_below(kGoogleApisDomain);
  https_below(kFirebaseRealtimeDomain);
  wss_below(kFirebaseRealtimeDomain);
  https_below(kFirebaseHostingDomain);
  https_below(kFirebaseBucketDomain);
  https_below(kVantoryDomain);
  https(kMorvelSite);
  https(kMorvelSiteHyphenated);
  https(kFontsStyleHost);
  https(kFontsFileHost);
  https_below(kTwilioDomain);
  wss_below(kTwilioDomain);
  p += "; worker-src 'self' blob:; ";
  p += "frame-src 'self' blob:";
  https(kYoutubeEmbedHost);
  https_below(kFirebaseHostingDomain);
  https(kFirebaseDownloadHost);
  https_below(kFirebaseBucketDomain);
  return p;
}

}  // namespace

const std::string_view kContentSecurityPolicy = web_hosts::FrozenText<policy_text>::view;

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
