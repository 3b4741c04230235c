/*
 * Saves and reads back one JSON checklist per job in the settings table. Both commands take the
 * tenant from the session first, then lock the database, and build the row's key with the same
 * function, so a save and a later read meet at the same row. A failed step returns at once.
 */
#include "solvaro/jobs/job_workflow_commands.hpp"

#include "core/json/reader.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"

namespace solvaro::jobs {

std::string job_workflow_key(std::string_view tenant_id, std::string_view job_id) {
  std::string key = "job_workflow_";
  key.reserve(key.size() + tenant_id.size() + 1 + job_id.size());
  // "%" is escaped too, so an id that already holds an escape stays distinct: "a_b" gives "a%5Fb",
  // while "a%5Fb" gives "a%255Fb".
  for (char c : tenant_id) {
    if (c == '%') {
      key += "%25";
    } else if (c == '_') {
      key += "%5F";
    } else {
      key += c;
    }
  }
  key += '_';
  // The job id needs no escaping, being the last part of the key.
  key += job_id;
  return key;
}

core::Result<void> save_job_workflow(auth::SessionSlot& session, core::Guarded<Database>& db,
                                     const SaveJobWorkflowArgs& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  auto held = TRY(db.lock());
  return set_setting(*held, job_workflow_key(tenant_id, args.job_id), args.checklist.text);
}

core::Result<std::optional<core::json::Value>> get_job_workflow(auth::SessionSlot& session,
                                                                core::Guarded<Database>& db,
                                                                const JobRef& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  std::optional<std::string> stored;
  {
    // The inner block ends the life of `held` before the text is parsed.
    auto held = TRY(db.lock());
    stored = TRY(get_setting(*held, job_workflow_key(tenant_id, args.job_id)));
  }
  if (!stored) return std::nullopt;
  auto parsed = core::json::parse(*stored);
  if (!parsed) return std::nullopt;
  return *std::move(parsed);
}

JOBS_JOB_WORKFLOW_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
