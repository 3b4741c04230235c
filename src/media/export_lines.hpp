// The lines of the analysis export, one compact JSON object per line: the
// boxes found in a photo, or its caption and tags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "solvaro/media/detected_object.hpp"

namespace solvaro {

// The objects list is plain where an analysis has an optional one, so a line with no boxes still
// holds an empty list. The image size, when known, turns box values into pixels: ymin 250 in a
// photo 2,000 pixels high is row 250 * 2000 / 1000 = 500.
struct DetectionExportLine {
  std::string image_path;
  std::string image_id;
  std::optional<std::string> job_id;
  std::optional<std::uint32_t> image_width;
  std::optional<std::uint32_t> image_height;
  std::vector<DetectedObject> objects;
  std::string profile;
  std::string analyzed_at;
  friend bool operator==(const DetectionExportLine&, const DetectionExportLine&) = default;
};

// Caption and tags are plain values here but optional in an analysis, so the code that fills a
// line must settle what an absent one becomes.
struct DescriptionExportLine {
  std::string image_path;
  std::string image_id;
  std::optional<std::string> job_id;
  std::string caption;
  std::vector<std::string> tags;
  std::string profile;
  std::string analyzed_at;
  friend bool operator==(const DescriptionExportLine&, const DescriptionExportLine&) = default;
};

constexpr auto json_record(const DetectionExportLine*) {
  using core::json::field;
  using T = DetectionExportLine;
  return core::json::record<T>("DetectionExportLine", field("image_path", &T::image_path),
                               field("image_id", &T::image_id), field("job_id", &T::job_id),
                               field("image_width", &T::image_width), field("image_height", &T::image_height),
                               field("objects", &T::objects), field("profile", &T::profile),
                               field("analyzed_at", &T::analyzed_at));
}

// A member added to the struct is left out of the export until it is named here too, though the
// defaulted equality compares it at once.
constexpr auto json_record(const DescriptionExportLine*) {
  using core::json::field;
  using T = DescriptionExportLine;
  return core::json::record<T>("DescriptionExportLine", field("image_path", &T::image_path),
                               field("image_id", &T::image_id), field("job_id", &T::job_id),
                               field("caption", &T::caption), field("tags", &T::tags),
                               field("profile", &T::profile), field("analyzed_at", &T::analyzed_at));
}

}  // namespace solvaro
