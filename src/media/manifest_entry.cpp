/*
 * Builds a photo's manifest entry in layers. manifest_entry_for copies the file's own facts, then
 * each apply_analysis call writes the parts its result provides over what earlier calls left, so
 * the last call providing a part wins. count_totals reads the entries as they stand, so it belongs
 * after the last apply_analysis.
 */
#include "solvaro/media/manifest_entry.hpp"

#include <algorithm>

namespace solvaro::media {

ManifestPhotoEntry manifest_entry_for(const MediaFile& file) {
  return ManifestPhotoEntry{.file_id = file.id,
                            .filename = file.filename,
                            .cloud_filename = file.cloud_filename,
                            .original_filename = file.original_filename,
                            .file_size = file.file_size,
                            .mime_type = file.mime_type,
                            .created_at = file.created_at};
}

void apply_analysis(ManifestPhotoEntry& entry, const AnalysisResult& result, OverlayRule overlay) {
  // The three members are replaced together, so the verdict, issues and reason in an entry come
  // from the same analysis.
  if (const auto& quality = result.quality_assessment) {
    entry.quality_acceptable = quality->is_acceptable;
    entry.quality_issues = quality->issues;
    entry.quality_reason = quality->reason;
  }
  if (const auto& relevance = result.relevance_assessment) {
    entry.is_relevant = relevance->is_relevant;
    entry.equipment_visible = relevance->found_equipment;
    entry.relevance_reason = relevance->reason;
  }
  if (result.caption) entry.caption = result.caption;
  if (result.suggested_tags) entry.tags = *result.suggested_tags;
  if (const auto& objects = result.detected_objects) {
    // The list is replaced, not extended: a result with an empty list clears earlier objects,
    // while a result without a list leaves them.
    entry.detected_objects.clear();
    entry.detected_objects.reserve(objects->size());
    for (const DetectedObject& object : *objects) {
      entry.detected_objects.push_back({.label = object.label, .confidence = object.confidence, .box_2d = object.box_2d});
    }
  }
  const auto& stamp = result.overlay_metadata;
  // Under stamped_only a stamp with has_overlay false is skipped, so its absent values cannot wipe
  // what an earlier result set; under any they do overwrite.
  if (stamp && (overlay == OverlayRule::any || stamp->has_overlay)) {
    entry.overlay_address = stamp->address;
    entry.overlay_postcode = stamp->postcode;
    entry.overlay_latitude = stamp->latitude;
    entry.overlay_longitude = stamp->longitude;
    entry.overlay_gps_accuracy = stamp->gps_accuracy;
    entry.overlay_altitude = stamp->altitude;
    entry.overlay_compass = stamp->compass;
    entry.overlay_installer = stamp->installer_name;
    entry.overlay_timestamp = stamp->timestamp;
  }
}

void count_totals(PhaseManifest& manifest) {
  const auto& photos = manifest.photos;
  manifest.total_photos = photos.size();
  // A photo nobody assessed counts as not passing: entries with true, false and no value give 3 in
  // total and 1 passing.
  manifest.photos_passing_quality = static_cast<std::uint64_t>(std::ranges::count_if(
      photos, [](const ManifestPhotoEntry& e) { return e.quality_acceptable.value_or(false); }));
  manifest.photos_relevant = static_cast<std::uint64_t>(
      std::ranges::count_if(photos, [](const ManifestPhotoEntry& e) { return e.is_relevant.value_or(false); }));
}

}  // namespace solvaro::media
