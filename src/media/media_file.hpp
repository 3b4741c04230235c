// The local record of one media file of a tenant: one media_files row, the
// gallery's item and the payload of a sync_queue row. Fields in declaration
// order, which is the order of its JSON forms. In the array form the first 20
// values must be there; the eleven after `updated_at` may be left off the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/record.hpp"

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

constexpr auto json_record(const MediaFile*) {
  using core::json::field;
  using F = MediaFile;
  return core::json::record<F>(
      "MediaFile", field("id", &F::id), field("tenant_id", &F::tenant_id), field("user_id", &F::user_id),
      field("filename", &F::filename), field("original_filename", &F::original_filename),
      field("file_type", &F::file_type), field("mime_type", &F::mime_type), field("file_size", &F::file_size),
      field("file_path", &F::file_path), field("thumbnail_path", &F::thumbnail_path),
      field("title", &F::title), field("description", &F::description), field("tags", &F::tags),
      field("job_id", &F::job_id), field("phase", &F::phase), field("location", &F::location),
      field("is_favorite", &F::is_favorite), field("quality_status", &F::quality_status),
      field("created_at", &F::created_at), field("updated_at", &F::updated_at),
      field("cloud_filename", &F::cloud_filename).defaulted(), field("cloud_url", &F::cloud_url).defaulted(),
      field("lat", &F::lat).defaulted(), field("long", &F::long_).defaulted(),
      field("heading", &F::heading).defaulted(), field("altitude_m", &F::altitude_m).defaulted(),
      field("accuracy_m", &F::accuracy_m).defaulted(),
      field("heading_accuracy", &F::heading_accuracy).defaulted(),
      field("manifest_path", &F::manifest_path).defaulted(),
      field("uploaded_at", &F::uploaded_at).defaulted(), field("captured_at", &F::captured_at).defaulted());
}

// The compact JSON of command results and of "media_files" queue rows: all
// 31 members, absent values and non-finite numbers as null.
std::string serialize_media_file(const MediaFile& file);

// One whole JSON text (object or array form); failures end with the position.
core::Result<MediaFile> media_file_from_json(std::string_view text);

}  // namespace solvaro
