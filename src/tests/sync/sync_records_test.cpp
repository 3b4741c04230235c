// The synchronisation figures as the page receives them, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../written_cases.hpp"
#include "core/json/record.hpp"
#include "solvaro/sync/pull_result.hpp"
#include "solvaro/sync/sync_status.hpp"

namespace solvaro {
namespace {

using testing::expect_written;

// A reader of this text can rely on every key being there: a missing time or error is null, an
// empty error list is [], and counts start at 0. Keys are compared in order as part of the whole
// string.
TEST(SyncRecords, FiguresWriteEveryKeyEvenWhenNothingHappened) {
  // The extreme numbers check the integer widths. The largest unsigned 64-bit value,
  // 18446744073709551615, cannot be held exactly by a double, so a writer that went through
  // floating point would change its last digits. The smallest 32-bit value and the -1 check that
  // signed counts keep their sign and are not clamped to zero.
  expect_written({
      {"no sync yet", core::json::to_text(SyncStatus{}),
       R"({"last_sync_at":null,"pending_uploads":0,"pending_downloads":0,"is_syncing":false,)"
       R"("last_error":null,"uploaded":0,"failed":0,"sync_errors":[]})"},
      {"a push with failures",
       core::json::to_text(SyncStatus{.last_sync_at = "2026-12-13T09:00:00+00:00",
                                      .pending_uploads = 3,
                                      .pending_downloads = -1,
                                      .is_syncing = true,
                                      .last_error = "upload refused",
                                      .uploaded = 2,
                                      .failed = std::numeric_limits<std::int32_t>::min(),
                                      .sync_errors = {"p1: refused", "p2: timed out"}}),
       R"({"last_sync_at":"2026-12-13T09:00:00+00:00","pending_uploads":3,"pending_downloads":-1,)"
       R"("is_syncing":true,"last_error":"upload refused","uploaded":2,"failed":-2147483648,)"
       R"("sync_errors":["p1: refused","p2: timed out"]})"},
      {"a pull",
       core::json::to_text(PullResult{.jobs_updated = 1,
                                      .photos_updated = 0,
                                      .tasks_received = std::numeric_limits<std::uint64_t>::max(),
                                      .workflows_updated = 4}),
       R"({"jobs_updated":1,"photos_updated":0,"tasks_received":18446744073709551615,"workflows_updated":4})"},
  });
}

}  // namespace
}  // namespace solvaro
