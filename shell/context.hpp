// The application's fixed configuration: identity, the main window, the
// security policy and the asset scope. Compiled in; never read from disk.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace shell {

inline constexpr std::string_view kProductName = "Solvaro";
// Names the per-user data folder, so it must never change between releases.
inline constexpr std::string_view kIdentifier = "uk.co.halvern.solvaro";

// The page's origin and the scheme through which it shows local files.
inline constexpr std::string_view kAppScheme = "solvaro";
inline constexpr std::string_view kAppOrigin = "solvaro://localhost";
inline constexpr std::string_view kAssetScheme = "asset";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view url;  // path inside the app's origin
  int width, height;
  int min_width, min_height;
  bool resizable;
  bool visible;
};

inline constexpr WindowConfig kMainWindow{
    .label = "main",
    .title = "Solvaro",
    .url = "index.html",
    .width = 1400,
    .height = 900,
    .min_width = 800,
    .min_height = 600,
    .resizable = true,
    .visible = true,
};

// The hosts of the web-font service the page loads its fonts from; both
// empty when it loads none.
struct FontHosts {
  std::string_view style;  // the stylesheet's
  std::string_view files;  // the font files'
};

// The content security policy of a page loading its fonts from `fonts`.
std::string content_security_policy(FontHosts fonts);

// The policy of this build's page, as written; script hashes are added per page.
extern const std::string_view kContentSecurityPolicy;

// Asset-protocol scope, "$APPDATA" standing for the application-data folder.
inline constexpr std::array<std::string_view, 5> kAssetScopeAllow{
    "$APPDATA/**", "$APPDATA/media/**", "$APPDATA/photos/**", "$APPDATA/documents/**",
    "$APPDATA/branding/**"};
// The program's own state files inside the data folder: never the page's to
// read or write, whatever a scope or a dialog says. Both the file plugin's
// guard and the asset protocol refuse them. "*" stays within one name, "**"
// reaches everything below a folder.
inline constexpr std::array<std::string_view, 5> kProgramState{
    "$APPDATA/solvaro.db*",         // with its -wal, -shm and -journal files
    "$APPDATA/offline_identity.*",  // and its temporary file
    "$APPDATA/tenant_registry.*",
    "$APPDATA/tenant_directory.*",
    "$APPDATA/hoptane/**",  // updater state
};
// The asset protocol also keeps the web view's storage and the logs from the page.
inline constexpr auto kAssetScopeDeny = [] {
  std::array<std::string_view, kProgramState.size() + 2> all{};
  std::ranges::copy(kProgramState, all.begin());
  all[kProgramState.size()] = "$APPDATA/webview/**";
  all[kProgramState.size() + 1] = "$APPDATA/logs/**";
  return all;
}();

// $XDG_DATA_HOME (or ~/.local/share) joined with the identifier.
// Fails with "Failed to get app data directory" when neither is set.
core::Result<std::filesystem::path> app_data_dir();

// Where the web view keeps its storage (inside the data folder, denied above).
std::filesystem::path web_view_data_dir(const std::filesystem::path& app_data);

// Where the log file is written.
std::filesystem::path log_dir(const std::filesystem::path& app_data);

}  // namespace shell
