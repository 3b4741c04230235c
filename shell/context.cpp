#include "shell/context.hpp"

#include <initializer_list>
#include <string>

#include "core/base/xdg.hpp"
#include "font_hosts.hpp"
#include "shell/web_hosts.hpp"

namespace shell {

namespace {

// A web source of the policy: a scheme form and a host or domain.
struct WebSource {
  std::string_view form;  // "https://", "https://*." (every subdomain) or "wss://*."
  std::string_view host;
};

struct Directive {
  std::string_view written;  // the name and the sources that are not web hosts
  std::initializer_list<WebSource> web;
};

// Nine directives in a fixed order, then three that close what the page never
// uses: plugins and embedded objects (which `default-src` would otherwise
// let load from the asset protocol), a changed base address and form
// submissions. No "http://…localhost" origin: this web view serves its
// local protocols under their own schemes, and those names would reach
// whatever listens on this machine's port 80.
constexpr std::string policy_text(FontHosts fonts) {
  using namespace web_hosts;
  constexpr std::string_view https = "https://", below = "https://*.", wss_below = "wss://*.";
  const std::initializer_list<Directive> directives{
      {"default-src 'self' asset: ipc:", {}},
      {"script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'", {}},
      {"style-src 'self' 'unsafe-inline'", {{https, fonts.style}}},
      {"font-src 'self' data:", {{https, fonts.files}}},
      {"img-src 'self' asset: data: blob: https:", {}},
      {"media-src 'self' asset: data: blob: https:", {}},
      {"connect-src 'self' blob: ipc:",
       {{below, kGoogleApisDomain},
        {below, kFirebaseRealtimeDomain},
        {wss_below, kFirebaseRealtimeDomain},
        {below, kFirebaseHostingDomain},
        {below, kFirebaseBucketDomain},
        {below, kVantoryDomain},
        {https, kMorvelSite},
        {https, kMorvelSiteHyphenated},
        {https, fonts.style},
        {https, fonts.files},
        {below, kTwilioDomain},
        {wss_below, kTwilioDomain}}},
      {"worker-src 'self' blob:", {}},
      // Only the frames the screens make: a tutorial's player, and a PDF
      // pdf.js could not draw in the browser's own viewer. Word files and
      // e-mails are sandboxed documents of their own, which no source names;
      // the app's own origin is left out, so no frame can be one of its pages.
      {"frame-src blob:", {{https, kYoutubeEmbedHost}}},
      {"object-src 'none'", {}},
      {"base-uri 'none'", {}},
      {"form-action 'none'", {}},
  };
  std::string policy;
  for (const Directive& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive.written;
    for (const WebSource& source : directive.web) {
      // A page without web fonts has no font host: a bare scheme would let in every host.
      if (source.host.empty()) continue;
      ((policy += ' ') += source.form) += source.host;
    }
  }
  return policy;
}

constexpr std::string build_policy_text() { return policy_text(kBuildFontHosts); }

}  // namespace

std::string content_security_policy(FontHosts fonts) { return policy_text(fonts); }

const std::string_view kContentSecurityPolicy = web_hosts::FrozenText<build_policy_text>::view;

core::Result<std::filesystem::path> app_data_dir() {
  auto base = core::xdg_folder(core::kXdgData);
  if (!base) return core::fail("Failed to get app data directory");
  return *base / kIdentifier;
}

std::filesystem::path web_view_data_dir(const std::filesystem::path& app_data) {
  return app_data / "webview";
}

std::filesystem::path log_dir(const std::filesystem::path& app_data) {
  return app_data / "logs";
}

}  // namespace shell
