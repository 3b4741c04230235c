// A photo filed as evidence for one phase of a job, with its review state
// and what an AI analysis made of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/words.hpp"
#include "solvaro/media/quality_status.hpp"

namespace solvaro {

// The installation phase a photo is evidence for. JSON carries the words from the table below and
// not these numbers, so a new phase needs an entry there as well.
enum class PhotoPhase : std::uint8_t { pre_install, mid_install, post_install };

constexpr auto json_words(const PhotoPhase*) {
  return core::json::word_table<PhotoPhase>({
      {PhotoPhase::pre_install, "pre_install"},
      {PhotoPhase::mid_install, "mid_install"},
      {PhotoPhase::post_install, "post_install"},
  });
}

// The result of one AI analysis, held as a unit so that a photo has either the whole of it or
// none. The model name and time are kept with the findings, so each result says what produced it
// and when.
struct PhotoAnalysis {
  std::string scene_description;
  std::vector<std::string> detected_objects;
  std::string suggested_subject;
  double confidence = 0.0;  // written null when not finite
  std::vector<std::string> compliance_flags;
  std::string analyzed_at;
  std::string model;
  // A NaN confidence makes an analysis unequal even to itself, and so also any photo that contains
  // it. The lists compare in order, so the same flags in another sequence count as different.
  friend bool operator==(const PhotoAnalysis&, const PhotoAnalysis&) = default;
};

// Describes the stored photo without its image bytes, which are referred to by storage_path.
struct CompliancePhoto {
  std::string id;
  std::string tenant_id;
  std::string job_id;
  PhotoPhase phase = PhotoPhase::pre_install;
  std::string uploaded_by;
  std::string uploaded_at;
  std::string storage_path;
  // May be absent while storage_path is set; nothing here derives one from the other.
  std::optional<std::string> download_url;
  std::string original_filename;
  std::int64_t file_size_bytes = 0;
  std::string mime_type;
  // Independent of ai_metadata: this type lets a photo be pending with an analysis present, or
  // reviewed without one.
  QualityStatus quality_status = QualityStatus::pending;
  // An empty list is the only way to say there are no issues, since this member cannot be absent.
  std::vector<std::string> quality_issues;
  std::optional<PhotoAnalysis> ai_metadata;  // none: not analysed
  friend bool operator==(const CompliancePhoto&, const CompliancePhoto&) = default;
};

// The pointer parameter is unnamed and serves only to select the overload by type. This one stands
// for the value inside ai_metadata, which CompliancePhoto's record nests as an object of its own.
constexpr auto json_record(const PhotoAnalysis*) {
  using core::json::field;
  using T = PhotoAnalysis;
  return core::json::record<T>(
      "PhotoAnalysis", field("scene_description", &T::scene_description),
      field("detected_objects", &T::detected_objects), field("suggested_subject", &T::suggested_subject),
      field("confidence", &T::confidence), field("compliance_flags", &T::compliance_flags),
      field("analyzed_at", &T::analyzed_at), field("model", &T::model));
}

constexpr auto json_record(const CompliancePhoto*) {
  using core::json::field;
  using T = CompliancePhoto;
  // The keys are spelled out apart from the members, so renaming a member leaves the JSON
  // unchanged, while a member not listed here is not carried at all.
  return core::json::record<T>(
      "CompliancePhoto", field("id", &T::id), field("tenant_id", &T::tenant_id), field("job_id", &T::job_id),
      field("phase", &T::phase), field("uploaded_by", &T::uploaded_by), field("uploaded_at", &T::uploaded_at),
      field("storage_path", &T::storage_path), field("download_url", &T::download_url),
      field("original_filename", &T::original_filename), field("file_size_bytes", &T::file_size_bytes),
      field("mime_type", &T::mime_type), field("quality_status", &T::quality_status),
      field("quality_issues", &T::quality_issues), field("ai_metadata", &T::ai_metadata));
}

}  // namespace solvaro
