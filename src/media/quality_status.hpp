// The review state of a job photo record. Not the media file's
// `quality_status`, which is free text with its own words ("synced" there,
// "analyzing" only here).
#pragma once

#include <cstdint>

#include "core/json/words.hpp"

namespace solvaro {

enum class QualityStatus : std::uint8_t { pending, analyzing, approved, rejected, needs_review };

constexpr auto json_words(const QualityStatus*) {
  return core::json::word_table<QualityStatus>({
      {QualityStatus::pending, "pending"},
      {QualityStatus::analyzing, "analyzing"},
      {QualityStatus::approved, "approved"},
      {QualityStatus::rejected, "rejected"},
      {QualityStatus::needs_review, "needs_review"},
  });
}

}  // namespace solvaro
