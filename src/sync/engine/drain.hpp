// The engine of a push: housekeeping of the company's queue, the session and
// back-end checks, each row's upload and bookkeeping, and the report.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/sync/sync_status.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"
#include "solvaro/sync_engine/sync_outcome.hpp"

namespace solvaro::sync {

// Rows that failed this often are purged at the start of the next push.
inline constexpr std::int32_t kMaxSyncAttempts = 5;

// Runs with the sync lock held. Fails with the text of a database step that
// failed (its effects on earlier rows stay: there is no transaction).
core::Result<SyncStatus> drain_sync_queue(SyncEngine& engine, const std::string& tenant_id);

// Applies one row's outcome with the database lock held: true to go on,
// false to stop the drain. A failed statement answers its text and leaves
// the counts as they were.
core::Result<bool> apply_sync_outcome(Database& db, std::string_view tenant_id, std::int64_t row_id,
                                      const SyncItemOutcome& outcome, std::uint32_t& uploaded,
                                      std::vector<std::string>& errors, std::ostream& out);

}  // namespace solvaro::sync
