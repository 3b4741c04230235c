// A job's checklist kept on the device: the page's free-form JSON value, one
// settings row per company and job, written as compact JSON with the keys
// of every object in byte order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/database/database.hpp"

namespace solvaro::jobs {

// A free-form argument kept as its compact JSON text, read in the payload
// form: the keys of every object in byte order, the last of a repeated key.
// (A request record holds only literal types; a parsed value is not one.)
struct CompactJson {
  std::string text;
};

}  // namespace solvaro::jobs

template <>
struct core::json::Codec<solvaro::jobs::CompactJson> {
  template <class S>
  static Result<solvaro::jobs::CompactJson> read(S& in) {
    // A command's arguments are already in the payload form: written as they stand, not copied.
    if constexpr (requires { in.current(); }) return solvaro::jobs::CompactJson{to_text(in.current())};
    return solvaro::jobs::CompactJson{to_text(TRY(Codec<Value>::read(in)))};
  }
};

namespace solvaro::jobs {

struct JobRef {
  std::string job_id;
};
constexpr auto json_record(const JobRef*) {
  return core::json::record<JobRef>("JobRef", SOLVARO_ARG(JobRef, job_id));
}
struct SaveJobWorkflowArgs {
  std::string job_id;
  CompactJson checklist;  // any value, null included
};
constexpr auto json_record(const SaveJobWorkflowArgs*) {
  return core::json::record<SaveJobWorkflowArgs>("SaveJobWorkflowArgs",
                                                 SOLVARO_ARG(SaveJobWorkflowArgs, job_id),
                                                 SOLVARO_ARG(SaveJobWorkflowArgs, checklist));
}

// "job_workflow_" + tenant + "_" + job. The settings table is shared by every
// company, so the tenant part writes "%" as "%25" and "_" as "%5F": the first
// "_" after the prefix then always ends it, and tenant "a" with job "b_c"
// cannot meet tenant "a_b" with job "c".
std::string job_workflow_key(std::string_view tenant_id, std::string_view job_id);

// Stores the checklist, replacing the job's earlier one.
core::Result<void> save_job_workflow(auth::SessionSlot& session, core::Guarded<Database>& db,
                                     const SaveJobWorkflowArgs& args);

// The stored checklist; none when there is none or its text no longer reads
// as JSON (the row stays until the next save).
core::Result<std::optional<core::json::Value>> get_job_workflow(auth::SessionSlot& session,
                                                                core::Guarded<Database>& db,
                                                                const JobRef& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::jobs
