// The manifest kept beside each stored photo and sent with its upload: who
// stored it, for which company, job and phase, under which names, and where
// and how it was taken. Written pretty; the upload reads back only its `id`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

// Position and bearing at capture. Accuracy comes before altitude here, the
// other way round from a media file.
struct SensorReadings {
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> accuracy_m;
  std::optional<double> altitude_m;
  std::optional<double> heading;
  std::optional<double> heading_accuracy;
  std::optional<std::string> heading_source;  // "gps", "device_orientation", none without a heading
  std::optional<std::string> location_label;
  friend bool operator==(const SensorReadings&, const SensorReadings&) = default;
};

struct UploadManifest {
  std::uint32_t schema_version = 1;
  std::string app_version = "0.1.0";  // the manifest's fixed text, not the program's version
  std::string id;
  std::string tenant_id;
  std::string user_id;
  std::string original_filename;
  std::string filename;
  std::optional<std::string> cloud_filename;
  std::string file_type;
  std::string mime_type;
  std::int64_t file_size = 0;
  std::optional<std::string> job_id;
  std::optional<std::string> phase;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> tags;  // none: a stored tags text that is not a list of texts
  SensorReadings sensor;
  std::string captured_at;
  std::string created_at;
  friend bool operator==(const UploadManifest&, const UploadManifest&) = default;
};

constexpr auto json_record(const SensorReadings*) {
  using core::json::field;
  using T = SensorReadings;
  return core::json::record<T>(
      "SensorReadings", field("latitude", &T::latitude), field("longitude", &T::longitude),
      field("accuracy_m", &T::accuracy_m), field("altitude_m", &T::altitude_m), field("heading", &T::heading),
      field("heading_accuracy", &T::heading_accuracy), field("heading_source", &T::heading_source),
      field("location_label", &T::location_label));
}

constexpr auto json_record(const UploadManifest*) {
  using core::json::field;
  using T = UploadManifest;
  return core::json::record<T>(
      "UploadManifest", field("schema_version", &T::schema_version), field("app_version", &T::app_version),
      field("id", &T::id), field("tenant_id", &T::tenant_id), field("user_id", &T::user_id),
      field("original_filename", &T::original_filename), field("filename", &T::filename),
      field("cloud_filename", &T::cloud_filename), field("file_type", &T::file_type),
      field("mime_type", &T::mime_type), field("file_size", &T::file_size), field("job_id", &T::job_id),
      field("phase", &T::phase), field("title", &T::title), field("description", &T::description),
      field("tags", &T::tags), field("sensor", &T::sensor), field("captured_at", &T::captured_at),
      field("created_at", &T::created_at));
}

}  // namespace solvaro
