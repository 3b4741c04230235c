// Single objects in and out of the connected bucket, named in full: the
// configured prefix is not applied. Objects are held whole in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"

namespace solvaro::gcs {

struct ObjectPathArgs {
  std::string object_path;
};
constexpr auto json_record(const ObjectPathArgs*) {
  return core::json::record<ObjectPathArgs>("ObjectPathArgs", SOLVARO_ARG(ObjectPathArgs, object_path));
}

struct UploadObjectArgs {
  std::string object_path;
  std::string data;
  std::string content_type;
  bool is_base64 = false;
};
constexpr auto json_record(const UploadObjectArgs*) {
  return core::json::record<UploadObjectArgs>("UploadObjectArgs", SOLVARO_ARG(UploadObjectArgs, object_path),
                                              SOLVARO_ARG(UploadObjectArgs, data),
                                              SOLVARO_ARG(UploadObjectArgs, content_type),
                                              SOLVARO_ARG(UploadObjectArgs, is_base64));
}

// The whole object of the connected bucket; fails with "Failed to download: …".
core::Result<std::string> download_object_bytes(const GcsExplorer& explorer, std::string_view object_path);

// Stores `bytes` in the connected bucket and answers its "gs://" address;
// fails with "Failed to upload: …".
core::Result<std::string> upload_object_bytes(const GcsConnection& connection, std::string_view object,
                                              std::string_view bytes, std::string_view content_type);

// The bytes as numbers 0 to 255.
core::Result<std::vector<std::uint8_t>> gcs_download_object(GcsExplorer& explorer, const ObjectPathArgs& args);
core::Result<std::string> gcs_get_object_base64(GcsExplorer& explorer, const ObjectPathArgs& args);
// [Base64, MIME type by the path's extension]; fails with "Failed to download object: …".
core::Result<std::pair<std::string, std::string>> gcs_get_image_for_analysis(GcsExplorer& explorer,
                                                                             const ObjectPathArgs& args);
// Stores `data` (Base64-decoded when `isBase64`, "Invalid base64: …" when it
// is not) under `contentType`.
core::Result<std::string> gcs_upload_object(GcsExplorer& explorer, const UploadObjectArgs& args);

}  // namespace solvaro::gcs
