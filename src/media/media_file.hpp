// The local record of one media file of a tenant: one media_files row, the
// gallery's item and the payload of a sync_queue row. Fields in declaration
// order, which is the order of its JSON forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace solvaro {

struct MediaFile {
  std::string id;
  std::string tenant_id;
  std::string user_id;
  std::string filename;
  std::string original_filename;
  std::string file_type;
  std::string mime_type;
  std::int64_t file_size = 0;
  std::string file_path;
  std::optional<std::string> thumbnail_path;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> tags;  // a JSON array of strings, kept as text
  std::optional<std::string> job_id;
  std::optional<std::string> phase;
  std::optional<std::string> location;
  bool is_favorite = false;
  std::string quality_status;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> cloud_filename;
  std::optional<std::string> cloud_url;
  std::optional<double> lat;
  std::optional<double> long_;  // the key and column are "long"
  std::optional<double> heading;
  std::optional<double> altitude_m;
  std::optional<double> accuracy_m;
  std::optional<double> heading_accuracy;
  std::optional<std::string> manifest_path;
  std::optional<std::string> uploaded_at;
  std::optional<std::string> captured_at;

  friend bool operator==(const MediaFile&, const MediaFile&) = default;
};

}  // namespace solvaro
