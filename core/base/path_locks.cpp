/*
 * Looks a path up under the table's own lock and returns its mutex unlocked, for the caller to
 * lock.
 */
#include "core/base/path_locks.hpp"

namespace core {

std::mutex& PathLocks::of(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::string key = std::filesystem::absolute(path, ignored).lexically_normal().string();
  std::lock_guard lock(table_mutex_);
  auto& slot = table_[key];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

}  // namespace core
