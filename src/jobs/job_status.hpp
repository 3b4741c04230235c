// Where a job stands, read and written as its word.
#pragma once

#include <cstdint>

#include "core/json/words.hpp"

namespace solvaro::jobs {

// Nine job states held in one byte, each paired in the table below with the word that stands for
// it in JSON. A state and its row go together: one added here has no word until a row names it.
enum class JobStatus : std::uint8_t {
  pending,
  scheduled,
  in_progress,
  completed,
  on_hold,
  cancelled,
  draft,
  pending_review,
  approved,
};

constexpr auto json_words(const JobStatus*) {
  return core::json::word_table<JobStatus>({
      {JobStatus::pending, "pending"},
      {JobStatus::scheduled, "scheduled"},
      {JobStatus::in_progress, "in_progress"},
      {JobStatus::completed, "completed"},
      {JobStatus::on_hold, "on_hold"},
      {JobStatus::cancelled, "cancelled"},
      {JobStatus::draft, "draft"},
      {JobStatus::pending_review, "pending_review"},
      {JobStatus::approved, "approved"},
  });
}

}  // namespace solvaro::jobs
