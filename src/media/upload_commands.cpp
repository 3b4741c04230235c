/*
 * Takes in a new media file by path or as Base64 text, and ends both routes in the same
 * store-and-record step. Each route runs prepare before it reads or decodes the source, so a
 * missing sign-in or media folder stops it early. The path route also asks whether the page may
 * read the file, prunes the upload cache and leaves a copy there; the Base64 route does not use
 * the cache. The bytes are held whole in memory on their way to the store, and the database is
 * locked here only once the files are stored.
 */
#include "solvaro/media/upload_commands.hpp"

#include <sys/stat.h>

#include <system_error>

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/base/base64.hpp"
#include "core/base/private_folder.hpp"
#include "core/base/read_file.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/media_store.hpp"
#include "solvaro/media/settings_commands.hpp"
#include "solvaro/media/media_command_table.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;
namespace {

// Copies older than this are left over from uploads long finished.
constexpr std::int64_t kCacheKeepSeconds = 3600;

// The picked name's extension as it is written: "bin" when its last
// component has no "." after the first character or is not valid UTF-8.
std::string cache_extension(const std::string& path) {
  const std::string name = fs::path(path).filename().native();
  const auto dot = name.rfind('.');
  // Only the last dot counts: "a.tar.gz" gives "gz", while "photo" and ".hidden" both give "bin".
  if (dot == std::string::npos || dot == 0 || !core::is_valid_utf8(name)) return "bin";
  return name.substr(dot + 1);
}

core::Result<std::string> read_whole(const std::string& path) {
  auto bytes = core::read_file(path, kMediaFileCap);
  // The result has two layers: the outer one fails on a read error, the inner one is empty when
  // the file does not exist. The second case has no message of its own, so it borrows the system's
  // text and both end in the same sentence.
  if (bytes && *bytes) return **std::move(bytes);
  const std::string cause =
      bytes ? std::make_error_code(std::errc::no_such_file_or_directory).message() : bytes.error().message;
  return core::fail(fmt::format("Failed to read source file '{}': {}. On Android, this may be a permission issue "
                                "or the file may have been moved. Try selecting the file again.",
                                path, cause));
}

// What prepare finds out and store_and_record passes on. Only the on/off choice of compression is
// carried; the quality read in prepare goes into the message alone.
struct Signed {
  std::string tenant_id;
  std::string user_id;
  fs::path media_dir;
  bool compress = false;
};

// Steps shared by both uploads: who is signed in, the media folder and the
// compression settings.
core::Result<Signed> prepare(const MediaLibrary& library) {
  Signed s{.tenant_id = TRY(auth::current_tenant_id(*library.session)),
           .user_id = TRY(auth::current_user_id(*library.session))};
  s.media_dir = TRY(ensure_media_dir(TRY(library.host->data_folder())));
  s.compress = compression_enabled(library);
  const int quality = compression_quality(library);
  if (s.compress) library.say(fmt::format("🔧 Compression enabled (quality: {})", quality));
  return s;
}

core::Result<MediaFile> store_and_record(const MediaLibrary& library, const Signed& s, std::string_view source_name,
                                         std::string bytes, MediaUploadInput input) {
  MediaFile record = TRY(store_media_file(library, {.tenant_id = s.tenant_id,
                                                    .user_id = s.user_id,
                                                    .media_dir = s.media_dir,
                                                    .source_name = source_name,
                                                    .bytes = std::move(bytes),
                                                    .input = std::move(input),
                                                    .compress = s.compress}));
  // Locked only after store_media_file has returned, so this function does not hold the database
  // while the files are written. The price is that a failed lock leaves stored files behind, which
  // the branch below removes.
  auto db = library.db->lock();
  if (!db) {
    // Nothing will ever point at these files.
    (void)remove_media_files(s.media_dir, record);
    return std::unexpected(db.error());
  }
  return record_and_queue_media(library, **db, s.media_dir, std::move(record));
}

}  // namespace

core::Result<fs::path> ensure_upload_cache_dir(const MediaLibrary& library) {
  fs::path folder = TRY(library.host->cache_folder()) / "upload_cache";
  if (auto made = core::create_private_folder(folder); !made) {
    return core::fail("Failed to create cache directory: " + made.error().message);
  }
  return folder;
}

void prune_upload_cache(const MediaLibrary& library) {
  auto folder = ensure_upload_cache_dir(library);
  // A cache folder that cannot be made ends the pruning quietly; the copy made next by
  // upload_media_file asks for the same folder and reports the failure.
  if (!folder) return;
  // With the clock at 10000 seconds the limit is 6400: a file changed at 6399 goes, one changed at
  // 6400 stays.
  const auto limit = library.clock->now().seconds - kCacheKeepSeconds;
  std::error_code error;
  // The error_code forms report a failed open or step without throwing, and either one ends the
  // loop.
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link is aged and removed without touching its
    // target. Folders and entries that cannot be examined stay.
    if (::lstat(it->path().c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (info.st_mtime < 0 || info.st_mtime < limit) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

core::Result<std::pair<fs::path, std::string>> copy_to_upload_cache(const MediaLibrary& library,
                                                                    const std::string& path) {
  const fs::path folder = TRY(ensure_upload_cache_dir(library));
  // The new id and the millisecond time keep copies of the same source apart; only the extension
  // comes from the picked name.
  const fs::path copy =
      folder / fmt::format("upload_{}_{}.{}", library.new_id(), library.clock->now().unix_millis(), cache_extension(path));
  std::string bytes = TRY(read_whole(path));
  if (auto written = core::write_file_atomically(copy, bytes, fs::perms::owner_read | fs::perms::owner_write,
                                                 core::FailureWording::cause_only);
      !written) {
    return core::fail("Failed to write to cache: " + written.error().message);
  }
  library.say("📁 Copied source file to cache: " + copy.string());
  return std::pair{copy, std::move(bytes)};
}

core::Result<MediaFile> upload_media_file(MediaLibrary& library, const UploadMediaFileArgs& args) {
  // Must stay ahead of every use of source_path, so that a refused path is never opened or copied.
  if (!library.host->page_may_read(args.source_path)) {
    return core::fail("Only a file chosen in the photo picker can be added");
  }
  const Signed s = TRY(prepare(library));
  prune_upload_cache(library);
  // The store gets the bytes already in memory and the picked path as source name, not the
  // generated cache name. The copy stays in the cache until a later upload prunes it.
  auto [copy, bytes] = TRY(copy_to_upload_cache(library, args.source_path));
  return store_and_record(library, s, args.source_path, std::move(bytes), args.input);
}

core::Result<MediaFile> upload_media_file_base64(MediaLibrary& library, const UploadMediaBase64Args& args) {
  const Signed s = TRY(prepare(library));
  auto bytes = core::base64_decode(args.file_data, core::kBase64Standard);
  if (!bytes) return core::fail("Failed to decode base64 data: " + bytes.error().message);
  return store_and_record(library, s, args.original_filename, std::string(bytes->begin(), bytes->end()), args.input);
}

MEDIA_UPLOAD_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media
