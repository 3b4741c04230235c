// The gallery's commands over the signed-in tenant's media records and their
// files: list, read, edit, mark, rename for the cloud, delete, and the
// absolute path of a stored file. Another tenant's record behaves exactly
// like a missing one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_filter.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media {

struct ListMediaArgs {
  MediaFilter filter;
};
constexpr auto json_record(const ListMediaArgs*) {
  return core::json::record<ListMediaArgs>("ListMediaArgs", SOLVARO_ARG(ListMediaArgs, filter));
}

struct MediaFileRef {
  std::string file_id;
};
constexpr auto json_record(const MediaFileRef*) {
  return core::json::record<MediaFileRef>("MediaFileRef", SOLVARO_ARG(MediaFileRef, file_id));
}

struct UpdateMediaArgs {
  std::string file_id;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::string> file_type;
  std::optional<std::string> job_id;
  std::optional<std::string> phase;
  std::optional<std::string> location;
};
constexpr auto json_record(const UpdateMediaArgs*) {
  using T = UpdateMediaArgs;
  return core::json::record<T>("UpdateMediaArgs", SOLVARO_ARG(T, file_id), SOLVARO_ARG(T, title),
                               SOLVARO_ARG(T, description), SOLVARO_ARG(T, tags), SOLVARO_ARG(T, file_type),
                               SOLVARO_ARG(T, job_id), SOLVARO_ARG(T, phase), SOLVARO_ARG(T, location));
}

struct CloudFilenameArgs {
  std::string file_id;
  std::string cloud_filename;
};
constexpr auto json_record(const CloudFilenameArgs*) {
  return core::json::record<CloudFilenameArgs>("CloudFilenameArgs", SOLVARO_ARG(CloudFilenameArgs, file_id),
                                               SOLVARO_ARG(CloudFilenameArgs, cloud_filename));
}

struct MediaPathArgs {
  std::string filename;
};
constexpr auto json_record(const MediaPathArgs*) {
  return core::json::record<MediaPathArgs>("MediaPathArgs", SOLVARO_ARG(MediaPathArgs, filename));
}

core::Result<std::vector<MediaFile>> list_media_files(MediaLibrary& library, const ListMediaArgs& args);
core::Result<std::optional<MediaFile>> get_media_file(MediaLibrary& library, const MediaFileRef& args);
// A job not stored yet gets its placeholder first ("Failed to ensure job
// exists: …"); no matching record is no error.
core::Result<void> update_media_file(MediaLibrary& library, const UpdateMediaArgs& args);
core::Result<bool> toggle_media_favorite(MediaLibrary& library, const MediaFileRef& args);
// "Invalid cloud file name" for a name that is not one safe path segment ("" is kept).
core::Result<void> update_media_cloud_filename(MediaLibrary& library, const CloudFilenameArgs& args);
// One transaction: the row first (a refusal leaves row and files), then the
// stored file (a failure rolls the row back: "Failed to delete file: …");
// thumbnail and manifest go after the commit.
core::Result<void> delete_media_file(MediaLibrary& library, const MediaFileRef& args);
// "tenant/name" of the signed-in tenant to the file's absolute path; "Invalid
// media path" or "File not found: {filename}".
core::Result<std::string> get_media_file_path(MediaLibrary& library, const MediaPathArgs& args);

}  // namespace solvaro::media
