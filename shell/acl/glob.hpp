// Glob patterns of the permission scopes. In paths "*" and "?" stay within
// one folder name and "**" crosses folders; in addresses "*" matches any run.
#pragma once

#include <string_view>

namespace shell::acl {

enum class GlobMode { Path, Url };

[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text, GlobMode mode);

}  // namespace shell::acl
