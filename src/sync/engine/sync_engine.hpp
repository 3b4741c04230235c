// What the push and the pull are handed: the database, who is signed in and
// the active back end (through the sign-in state, whose clock and line
// streams they share), the application-data folder, where a push that waited
// for the lock carries on, and the push's process-wide bookkeeping.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/base/guarded.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/sync/sync_status.hpp"
#include "solvaro/sync_engine/sync_lock.hpp"

namespace solvaro::sync {

// The report of the last successful push and the company it was for.
struct CachedPush {
  std::string tenant_id;
  SyncStatus status;
};

// Lives as long as the process: one push at a time, and the marks that let a
// caller that waited reuse the report of a push that began after it asked.
struct PushLedger {
  explicit PushLedger(Post post) : sync_lock(std::move(post)) {}

  SyncLock sync_lock;
  std::atomic<std::uint64_t> push_tickets_issued{0};
  std::atomic<std::uint64_t> push_covered_through{0};  // only ever rises
  core::Guarded<std::optional<CachedPush>> last_push_result;
};

struct SyncEngine {
  std::shared_ptr<core::Guarded<Database>> db;
  auth::SignInState sign_in;  // session, active back end, clock, out and err
  std::filesystem::path data_folder;
  std::shared_ptr<PushLedger> pushes;

  [[nodiscard]] std::filesystem::path media_root() const { return data_folder / "media"; }
};

}  // namespace solvaro::sync
