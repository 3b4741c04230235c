// The object names the explorer builds. A configured prefix is joined to
// what follows it as it stands, with no "/" added or removed, so "data" and
// "photos/" make "dataphotos/". Only "/" separates folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvaro::gcs {

// The listing prefix: both joined, the one given, or none.
std::optional<std::string> effective_prefix(const std::optional<std::string>& configured,
                                            const std::optional<std::string>& asked);

// P + "training_data/" + filename.
std::string training_data_name(const std::optional<std::string>& configured, std::string_view filename);

// The stem of a source image: its last "/" segment cut before its last ".".
std::string result_stem(std::string_view source_image_path);

// P + "training_data/results/" + output prefix + "/" + stem + ".json".
std::string analysis_result_name(const std::optional<std::string>& configured, std::string_view output_prefix,
                                 std::string_view source_image_path);

// "gs://bucket/object".
std::string storage_url(std::string_view bucket, std::string_view object);

// The part of an object name after its last "/".
std::string_view leaf_name(std::string_view object);

}  // namespace solvaro::gcs
