// The two commands that add a file to the signed-in tenant's media library:
// by the path of a file the user picked (checked against the page's
// file-system scope and copied into the upload cache first), or by its bytes
// sent as Base64 with a name. Both run the media store and answer the new
// MediaFile.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/media/media_upload_input.hpp"

namespace solvaro::media {

struct UploadMediaFileArgs {
  std::string source_path;
  MediaUploadInput input;
};
constexpr auto json_record(const UploadMediaFileArgs*) {
  return core::json::record<UploadMediaFileArgs>("UploadMediaFileArgs", SOLVARO_ARG(UploadMediaFileArgs, source_path),
                                                 SOLVARO_ARG(UploadMediaFileArgs, input));
}

struct UploadMediaBase64Args {
  std::string file_data;
  std::string original_filename;
  MediaUploadInput input;
};
constexpr auto json_record(const UploadMediaBase64Args*) {
  using T = UploadMediaBase64Args;
  return core::json::record<T>("UploadMediaBase64Args", SOLVARO_ARG(T, file_data), SOLVARO_ARG(T, original_filename),
                               SOLVARO_ARG(T, input));
}

// "upload_cache" in the cache folder, made when missing; "Failed to create
// cache directory: …" or the folder lookup's own text.
core::Result<std::filesystem::path> ensure_upload_cache_dir(const MediaLibrary& library);

// Removes the cache's files last changed more than an hour ago; never fails.
void prune_upload_cache(const MediaLibrary& library);

// Reads the picked file whole and leaves a copy "upload_{uuid}_{ms}.{ext}"
// in the cache; answers the copy's path and the bytes read.
core::Result<std::pair<std::filesystem::path, std::string>> copy_to_upload_cache(const MediaLibrary& library,
                                                                                 const std::string& path);

core::Result<MediaFile> upload_media_file(MediaLibrary& library, const UploadMediaFileArgs& args);
core::Result<MediaFile> upload_media_file_base64(MediaLibrary& library, const UploadMediaBase64Args& args);

}  // namespace solvaro::media
