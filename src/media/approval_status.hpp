// The approval state of a subcontractor.
#pragma once

#include <cstdint>

#include "core/json/words.hpp"

namespace solvaro {

enum class ApprovalStatus : std::uint8_t { pending, approved, rejected, suspended };

// Pairs each state with its JSON word. A state added to the enum needs its own row here, since the
// enum carries no text.
constexpr auto json_words(const ApprovalStatus*) {
  return core::json::word_table<ApprovalStatus>({
      {ApprovalStatus::pending, "pending"},
      {ApprovalStatus::approved, "approved"},
      {ApprovalStatus::rejected, "rejected"},
      {ApprovalStatus::suspended, "suspended"},
  });
}

}  // namespace solvaro
