// The answer of a push followed by a pull.
#pragma once

#include "core/json/record.hpp"
#include "solvaro/sync/pull_result.hpp"
#include "solvaro/sync/sync_status.hpp"

namespace solvaro {

struct FullSyncResult {
  SyncStatus push;
  PullResult pull;
  friend bool operator==(const FullSyncResult&, const FullSyncResult&) = default;
};

// The pointer only selects this overload by its type and is not read. The names are spelled out
// apart from the members, so renaming a member does not change them.
constexpr auto json_record(const FullSyncResult*) {
  using core::json::field;
  return core::json::record<FullSyncResult>("FullSyncResult", field("push", &FullSyncResult::push),
                                            field("pull", &FullSyncResult::pull));
}

}  // namespace solvaro
