// A job's run through its workflow: the stages the office approves one by
// one, each with the photos it needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/words.hpp"

namespace solvaro {

// Models a workflow on two levels: an instance owns its stages by value, and each level has its
// own status enum with its own table of words. The record functions at the end describe both
// structs for JSON, the instance's taking in a list of stages. These types only hold data: nothing
// here ties the status of an instance to the statuses of its stages.
enum class WorkflowStatus : std::uint8_t { not_started, in_progress, pending_approval, completed, cancelled };

constexpr auto json_words(const WorkflowStatus*) {
  return core::json::word_table<WorkflowStatus>({
      {WorkflowStatus::not_started, "not_started"},
      {WorkflowStatus::in_progress, "in_progress"},
      {WorkflowStatus::pending_approval, "pending_approval"},
      {WorkflowStatus::completed, "completed"},
      {WorkflowStatus::cancelled, "cancelled"},
  });
}

// Kept apart from WorkflowStatus, and the words differ: a stage waits as "awaiting_approval", an
// instance as "pending_approval", so a word from one table cannot stand in for the other.
enum class StageStatus : std::uint8_t { pending, in_progress, awaiting_approval, approved, rejected };

constexpr auto json_words(const StageStatus*) {
  return core::json::word_table<StageStatus>({
      {StageStatus::pending, "pending"},
      {StageStatus::in_progress, "in_progress"},
      {StageStatus::awaiting_approval, "awaiting_approval"},
      {StageStatus::approved, "approved"},
      {StageStatus::rejected, "rejected"},
  });
}

struct WorkflowStage {
  std::string id;
  std::string name;
  std::optional<std::string> description;
  StageStatus status = StageStatus::pending;
  // The struct does not compare the two counts or limit them, so code that needs enough photos
  // must check uploaded_photos against required_photos itself.
  std::int32_t required_photos = 0;
  std::int32_t uploaded_photos = 0;
  // The approver and the time are separate optionals, and setting `status` to approved fills in
  // neither.
  std::optional<std::string> approved_by;
  std::optional<std::string> approved_at;
  friend bool operator==(const WorkflowStage&, const WorkflowStage&) = default;
};

struct WorkflowInstance {
  std::string id;
  std::string tenant_id;
  std::string job_id;
  std::string definition_id;
  // Held as text beside `stages`, not as an index or a pointer, so copying or reordering the list
  // leaves it unchanged.
  std::string current_stage;
  WorkflowStatus status = WorkflowStatus::not_started;
  std::vector<WorkflowStage> stages;
  std::string started_at;
  std::optional<std::string> completed_at;
  // Stages are compared one by one in order, so the same stages in another order make two
  // instances unequal.
  friend bool operator==(const WorkflowInstance&, const WorkflowInstance&) = default;
};

constexpr auto json_record(const WorkflowStage*) {
  using core::json::field;
  using T = WorkflowStage;
  return core::json::record<T>("WorkflowStage", field("id", &T::id), field("name", &T::name),
                               field("description", &T::description), field("status", &T::status),
                               field("required_photos", &T::required_photos),
                               field("uploaded_photos", &T::uploaded_photos),
                               field("approved_by", &T::approved_by), field("approved_at", &T::approved_at));
}

// Here `status` is written with the WorkflowStatus words, while the `status` inside each element
// of `stages` uses the StageStatus words.
constexpr auto json_record(const WorkflowInstance*) {
  using core::json::field;
  using T = WorkflowInstance;
  return core::json::record<T>("WorkflowInstance", field("id", &T::id), field("tenant_id", &T::tenant_id),
                               field("job_id", &T::job_id), field("definition_id", &T::definition_id),
                               field("current_stage", &T::current_stage), field("status", &T::status),
                               field("stages", &T::stages), field("started_at", &T::started_at),
                               field("completed_at", &T::completed_at));
}

}  // namespace solvaro
