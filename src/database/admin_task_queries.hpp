// Admin tasks pulled from the cloud: the task list and the store of a pull.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/jobs/admin_task.hpp"

namespace solvaro {

// The tenant's tasks in `status` ("pending" when none is given), newest
// first; all or nothing.
core::Result<std::vector<AdminTask>> list_pending_admin_tasks(Database& db, std::string_view tenant_id,
                                                              const std::optional<std::string>& status);

// Stores a pulled task for the tenant. A second store of the same id
// updates title, description, priority, status, due date and synced_at only,
// and never touches a row of another tenant. Fails with "Failed to upsert
// admin task: " and the database's text.
core::Result<void> insert_admin_task(Database& db, std::string_view tenant_id, const AdminTask& task);

}  // namespace solvaro
