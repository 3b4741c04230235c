// The pull: what changed in the company's cloud since the tenant's last pull
// (job statuses, photo validations, admin tasks) written into the local
// database. It takes no sync lock and never holds the database lock while
// the provider answers; it only updates or inserts, one statement a row with
// no transaction, and remembers the provider's pull time per tenant.
#pragma once

#include <array>
#include <string_view>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/sync/pull_result.hpp"

namespace solvaro::sync {

// The quality status a verdict gives its photo, by exact word: "approved",
// "rejected", "uncertain" -> "needs_review"; anything else "pending".
std::string_view quality_status_for(std::string_view validation_status);

// Writes a pulled bundle for the tenant and stores its pull time. A row whose
// statement fails is left out of the counts and the rest go on; a failed
// store of the pull time fails with the database's text, rows written stay.
core::Result<PullResult> apply_pull_bundle(Database& db, std::string_view tenant_id,
                                           const backend::SyncResult& bundle);

// The whole pull. Tenant, user and token come from one look at the session
// (renewed first when near expiry) and the provider must serve that tenant.
// Fails with the first failing step's text: the session's, the database's,
// "Not logged in - no backend provider active", or the provider's outermost.
// Writes "📥 Pull sync: {} jobs, {} photos, {} tasks" on success.
core::Result<PullResult> sync_from_cloud(auth::SignInState& sign_in, core::Guarded<Database>& db);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::sync
