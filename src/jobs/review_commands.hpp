// Commands that read back, offline, what the pull stored for the signed-in
// company: a photo's validation and the admin tasks of one status.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/jobs/admin_task.hpp"
#include "solvaro/jobs/validation_result.hpp"

namespace solvaro::jobs {

struct PhotoRef {
  std::string photo_id;
};
constexpr auto json_record(const PhotoRef*) {
  return core::json::record<PhotoRef>("PhotoRef", SOLVARO_ARG(PhotoRef, photo_id));
}
struct AdminTaskFilter {
  std::optional<std::string> status;  // none: "pending"
};
constexpr auto json_record(const AdminTaskFilter*) {
  return core::json::record<AdminTaskFilter>("AdminTaskFilter", SOLVARO_ARG(AdminTaskFilter, status));
}

// The stored validation of one of the tenant's photos, or none (also for a
// photo of another tenant). A NULL in a required column fails with the
// database's text.
core::Result<std::optional<ValidationResult>> get_photo_validation(auth::SessionSlot& session,
                                                                   core::Guarded<Database>& db,
                                                                   const PhotoRef& args);

// The tenant's tasks whose status is exactly the one asked ("" included),
// newest first; all or nothing.
core::Result<std::vector<AdminTask>> list_admin_tasks(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                      const AdminTaskFilter& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::jobs
