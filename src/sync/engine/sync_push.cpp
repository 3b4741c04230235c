#include "solvaro/sync_engine/sync_push.hpp"

#include <utility>

#include "solvaro/auth/session_guard.hpp"
#include "solvaro/sync_engine/drain.hpp"

namespace solvaro::sync {
namespace {

// Lets the lock go however the push ends, so one failed push never blocks
// every later one.
class LockRelease {
 public:
  explicit LockRelease(SyncLock& lock) : lock_(&lock) {}
  LockRelease(const LockRelease&) = delete;
  LockRelease& operator=(const LockRelease&) = delete;
  ~LockRelease() { lock_->release(); }

 private:
  SyncLock* lock_;
};

void raise_covered_through(std::atomic<std::uint64_t>& mark, std::uint64_t to) {
  std::uint64_t seen = mark.load();
  while (seen < to && !mark.compare_exchange_weak(seen, to)) {
  }
}

// With the sync lock held: the report of a push of this company that began
// after `ticket` was drawn, or a push of our own.
core::Result<SyncStatus> push_holding_lock(SyncEngine& engine, PushLedger& ledger, const std::string& tenant_id,
                                           std::uint64_t ticket) {
  if (ledger.push_covered_through.load() >= ticket) {
    // A poisoned cache only turns reuse off.
    if (auto cache = ledger.last_push_result.lock(); cache && **cache && (**cache)->tenant_id == tenant_id) {
      return (**cache)->status;
    }
  }
  const std::uint64_t start_mark = ledger.push_tickets_issued.load();
  auto status = TRY(drain_sync_queue(engine, tenant_id));
  if (auto cache = ledger.last_push_result.lock()) **cache = CachedPush{tenant_id, status};
  raise_covered_through(ledger.push_covered_through, start_mark);
  return status;
}

}  // namespace

void sync_push(SyncEngine& engine, PushDone done) {
  auto tenant_id = auth::current_tenant_id(*engine.sign_in.session);
  if (!tenant_id) {
    done(std::unexpected(std::move(tenant_id).error()));
    return;
  }
  std::shared_ptr<PushLedger> ledger = engine.pushes;
  const std::uint64_t ticket = ledger->push_tickets_issued.fetch_add(1) + 1;
  ledger->sync_lock.acquire(
      [&engine, ledger, tenant_id = *std::move(tenant_id), ticket, done = std::move(done)]() mutable {
        core::Result<SyncStatus> status = [&] {
          LockRelease release(ledger->sync_lock);
          return push_holding_lock(engine, *ledger, tenant_id, ticket);
        }();
        done(std::move(status));
      });
}

}  // namespace solvaro::sync
