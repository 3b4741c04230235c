// The base folders of the XDG layout. A variable counts only when it names an
// absolute path: a relative one is ignored, so no folder ever depends on the
// working directory.
#pragma once

#include <filesystem>
#include <optional>

namespace core {

struct XdgBase {
  const char* variable;    // e.g. "XDG_CONFIG_HOME"
  const char* below_home;  // the default below $HOME, e.g. ".config"
};

inline constexpr XdgBase kXdgConfig{"XDG_CONFIG_HOME", ".config"};
inline constexpr XdgBase kXdgData{"XDG_DATA_HOME", ".local/share"};
inline constexpr XdgBase kXdgCache{"XDG_CACHE_HOME", ".cache"};

// `value` when it is absolute, else `home`/below_home when `home` is
// absolute; none when neither is. Either may be null (unset).
std::optional<std::filesystem::path> xdg_folder(const XdgBase& base, const char* value, const char* home);

// The same, read from the environment.
std::optional<std::filesystem::path> xdg_folder(const XdgBase& base);

}  // namespace core
