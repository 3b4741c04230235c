// Small named values of the user profile (compression preferences, keys,
// job checklists). Not scoped by tenant: a key that must differ per company
// carries the tenant id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"

namespace solvaro {

// The value under `key` (case-sensitive), none when it was never written.
core::Result<std::optional<std::string>> get_setting(Database& db, std::string_view key);
// Stores `value` under `key`, replacing an earlier one.
core::Result<void> set_setting(Database& db, std::string_view key, std::string_view value);

}  // namespace solvaro
