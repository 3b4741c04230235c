/*
 * Builds and cuts object names as plain text, without checking or encoding them; a "/" inside a
 * filename or an output prefix therefore becomes a folder level.
 */
#include "solvaro/gcs/object_names.hpp"

namespace solvaro::gcs {

std::optional<std::string> effective_prefix(const std::optional<std::string>& configured,
                                            const std::optional<std::string>& asked) {
  if (configured && asked) return *configured + *asked;
  return configured ? configured : asked;
}

std::string training_data_name(const std::optional<std::string>& configured, std::string_view filename) {
  return configured.value_or("") + "training_data/" + std::string(filename);
}

std::string_view leaf_name(std::string_view object) {
  const auto slash = object.rfind('/');
  // A name ending in "/" has an empty leaf. The result is a view into the argument and must not
  // outlive it.
  return slash == std::string_view::npos ? object : object.substr(slash + 1);
}

std::string result_stem(std::string_view source_image_path) {
  const std::string_view leaf = leaf_name(source_image_path);
  // Without a dot, `rfind` gives `npos` and `substr` keeps the whole leaf; "a/scan.01.png" gives
  // "scan.01".
  return std::string(leaf.substr(0, leaf.rfind('.')));
}

std::string analysis_result_name(const std::optional<std::string>& configured, std::string_view output_prefix,
                                 std::string_view source_image_path) {
  // "data/", "run1" and "img/cat.jpg" make "data/training_data/results/run1/cat.json".
  return configured.value_or("") + "training_data/results/" + std::string(output_prefix) + "/" +
         result_stem(source_image_path) + ".json";
}

std::string storage_url(std::string_view bucket, std::string_view object) {
  return "gs://" + std::string(bucket) + "/" + std::string(object);
}

}  // namespace solvaro::gcs
