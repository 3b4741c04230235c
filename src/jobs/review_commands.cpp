/*
 * Two commands that read the local database for the signed-in company. Each takes the tenant from
 * the session, not from its arguments, and passes it to the query, so a caller cannot ask for
 * another company by naming it. A missing sign-in or a failed lock returns before the query runs.
 */
#include "solvaro/jobs/review_commands.hpp"

#include "solvaro/auth/session_guard.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"

namespace solvaro::jobs {

core::Result<std::optional<ValidationResult>> get_photo_validation(auth::SessionSlot& session,
                                                                   core::Guarded<Database>& db,
                                                                   const PhotoRef& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  auto held = TRY(db.lock());
  // The two functions convert between a list of texts and its JSON form, the form a validation's
  // issues are stored in.
  return load_photo_validation(*held, tenant_id, args.photo_id,
                               TextListJson{text_list_to_json, text_list_from_json});
}

core::Result<std::vector<AdminTask>> list_admin_tasks(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                      const AdminTaskFilter& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  auto held = TRY(db.lock());
  return list_pending_admin_tasks(*held, tenant_id, args.status);
}

JOBS_REVIEW_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
