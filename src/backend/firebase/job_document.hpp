// A Firestore job document both ways. Reading is lenient: the same fact may
// sit under a camelCase key, a snake_case key or inside a map, any of them
// may be missing, and every field has its sources in a fixed order and a
// default, so a job always comes out complete. Writing gives the sixteen
// snake_case members the program stores, in byte order.
#pragma once

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "solvaro/jobs/job.hpp"

namespace solvaro::backend::firebase {

// Fails only with "Missing fields in document" when the document has no
// "fields"; `clock` stamps a job that carries no creation or update time.
core::Result<jobs::Job> job_from_firestore_document(const core::json::Value& document, const core::Clock& clock);

// The document's "fields": each member {"stringValue": text}, an absent
// optional text as null; the caller wraps it as {"fields": ...}.
core::json::Value job_to_firestore_fields(const jobs::Job& job);

}  // namespace solvaro::backend::firebase
