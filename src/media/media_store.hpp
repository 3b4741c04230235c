// The media store: turns the bytes of one picked or sent file into a stored
// media file of the signed-in tenant. It names the file, recompresses an
// image when asked to, writes the file and its upload manifest into the
// tenant's media folder (store_media_file), then records the row and queues
// it for upload when it is filed under a job (record_and_queue_media).
//
//   written (file, then manifest) -> recorded ("pending") -> queued (job only)
//
// A record that cannot be inserted leaves no files behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/media/media_upload_input.hpp"

namespace solvaro::media {

struct StoreRequest {
  std::string_view tenant_id;
  std::string_view user_id;
  std::filesystem::path media_dir;
  std::string_view source_name;  // a picked path or a sent name: only its last component counts
  std::string bytes;
  MediaUploadInput input;
  bool compress = false;
};

// Writes the stored file and its manifest; the record is not in the
// database yet. An empty job id is kept as none. Fails with "Invalid cloud
// file name", "Invalid tenant id for media storage", "Failed to create
// tenant media directory: …", "Failed to write media file: …" or "Failed to
// write manifest: …" (the stored file then removed); nothing in the database
// or the upload cache is touched.
core::Result<MediaFile> store_media_file(const MediaLibrary& library, StoreRequest request);

// Under the caller's database lock: the job's placeholder, the row, then the
// queue row. Fails with "The photo could not be saved: …" after removing the
// stored files; a queue row that cannot be written only warns.
core::Result<MediaFile> record_and_queue_media(const MediaLibrary& library, Database& db,
                                               const std::filesystem::path& media_dir, MediaFile record);

}  // namespace solvaro::media
