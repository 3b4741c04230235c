// The manifest of one phase of one job: per photo its file facts, the AI
// quality and relevance verdicts, caption, tags, detected objects and the
// capture stamp read off the photo, with three totals. Kept as a pretty JSON
// file (one member, element or box number per line), answered to the page in
// compact form. Every record also reads as an array of all its values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "solvaro/media/detected_object.hpp"

namespace solvaro {

// A detected object as a manifest entry holds it.
struct ManifestDetectedObject {
  std::string label;
  std::optional<double> confidence;
  std::vector<std::int32_t> box_2d;

  friend bool operator==(const ManifestDetectedObject&, const ManifestDetectedObject&) = default;
};

constexpr auto json_record(const ManifestDetectedObject*) {
  return detected_object_record<ManifestDetectedObject>("ManifestDetectedObject");
}

struct ManifestPhotoEntry {
  std::string file_id;  // the media file's id; an update finds its entry by it
  std::string filename;
  std::optional<std::string> cloud_filename;
  std::string original_filename;
  std::int64_t file_size = 0;
  std::string mime_type;
  std::string created_at;
  std::optional<std::string> analyzed_at;
  std::optional<bool> quality_acceptable;  // none: no quality check ran
  std::vector<std::string> quality_issues;
  std::optional<std::string> quality_reason;
  std::optional<bool> is_relevant;  // none: no relevance check ran
  std::vector<std::string> equipment_visible;
  std::optional<std::string> relevance_reason;
  std::optional<std::string> caption;
  std::vector<std::string> tags;
  std::vector<ManifestDetectedObject> detected_objects;
  std::optional<std::string> overlay_address;
  std::optional<std::string> overlay_postcode;
  std::optional<double> overlay_latitude;
  std::optional<double> overlay_longitude;
  std::optional<std::string> overlay_gps_accuracy;  // as printed, not a number
  std::optional<std::string> overlay_altitude;      // as printed, not a number
  std::optional<std::string> overlay_compass;
  std::optional<std::string> overlay_installer;
  std::optional<std::string> overlay_timestamp;
  std::optional<std::string> raw_gemini_response;  // the reply as one text

  friend bool operator==(const ManifestPhotoEntry&, const ManifestPhotoEntry&) = default;
};

constexpr auto json_record(const ManifestPhotoEntry*) {
  using core::json::field;
  using F = ManifestPhotoEntry;
  return core::json::record<F>(
      "ManifestPhotoEntry", field("file_id", &F::file_id), field("filename", &F::filename),
      field("cloud_filename", &F::cloud_filename), field("original_filename", &F::original_filename),
      field("file_size", &F::file_size), field("mime_type", &F::mime_type),
      field("created_at", &F::created_at), field("analyzed_at", &F::analyzed_at),
      field("quality_acceptable", &F::quality_acceptable), field("quality_issues", &F::quality_issues),
      field("quality_reason", &F::quality_reason), field("is_relevant", &F::is_relevant),
      field("equipment_visible", &F::equipment_visible), field("relevance_reason", &F::relevance_reason),
      field("caption", &F::caption), field("tags", &F::tags), field("detected_objects", &F::detected_objects),
      field("overlay_address", &F::overlay_address), field("overlay_postcode", &F::overlay_postcode),
      field("overlay_latitude", &F::overlay_latitude), field("overlay_longitude", &F::overlay_longitude),
      field("overlay_gps_accuracy", &F::overlay_gps_accuracy),
      field("overlay_altitude", &F::overlay_altitude), field("overlay_compass", &F::overlay_compass),
      field("overlay_installer", &F::overlay_installer), field("overlay_timestamp", &F::overlay_timestamp),
      field("raw_gemini_response", &F::raw_gemini_response));
}

struct PhaseManifest {
  std::string job_id;
  std::string phase;
  std::string generated_at;
  std::string updated_at;
  std::string tenant_id;
  // Counts ("usize" in messages), counted by the writers; not checked
  // against `photos`.
  std::uint64_t total_photos = 0;
  std::uint64_t photos_passing_quality = 0;
  std::uint64_t photos_relevant = 0;
  std::vector<ManifestPhotoEntry> photos;

  friend bool operator==(const PhaseManifest&, const PhaseManifest&) = default;
};

constexpr auto json_record(const PhaseManifest*) {
  using core::json::field;
  using F = PhaseManifest;
  return core::json::record<F>(
      "PhaseManifest", field("job_id", &F::job_id), field("phase", &F::phase),
      field("generated_at", &F::generated_at), field("updated_at", &F::updated_at),
      field("tenant_id", &F::tenant_id), field("total_photos", &F::total_photos).as<core::json::Usize>(),
      field("photos_passing_quality", &F::photos_passing_quality).as<core::json::Usize>(),
      field("photos_relevant", &F::photos_relevant).as<core::json::Usize>(), field("photos", &F::photos));
}

// Only the `id` of a photo's upload manifest; every other member is skipped.
struct ManifestIdOnly {
  std::string id;
};

constexpr auto json_record(const ManifestIdOnly*) {
  return core::json::record<ManifestIdOnly>("ManifestIdOnly", core::json::field("id", &ManifestIdOnly::id));
}

// The manifest file's text: pretty, two-blank indent, no final line break.
std::string serialize_phase_manifest(const PhaseManifest& manifest);

// One whole JSON text each; failures end with the position.
core::Result<PhaseManifest> phase_manifest_from_json(std::string_view text);
core::Result<ManifestIdOnly> manifest_id_only_from_json(std::string_view text);

}  // namespace solvaro
