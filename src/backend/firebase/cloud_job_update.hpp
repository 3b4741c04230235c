// The cloud's view of a job as the pull reduces a job document to it: its
// status, review and payout. The pull may fetch one document twice (once per
// form of the sync window), so each id is taken once, from its first document.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/value.hpp"
#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

// None when the document has no "fields", gives no id (the document id from
// "name", else the text of the field "id") or gives one already in
// `seen_ids`; otherwise the id joins `seen_ids`. Never fails.
std::optional<CloudJobUpdate> cloud_job_update_from_document(const core::json::Value& document,
                                                             std::unordered_set<std::string>& seen_ids);

// Every document in order, each id at most once.
std::vector<CloudJobUpdate> cloud_job_updates(std::span<const core::json::Value> documents);

}  // namespace solvaro::backend::firebase
