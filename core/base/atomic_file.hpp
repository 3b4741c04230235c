// Replacing a file whole: the bytes go to a temporary file beside it (its
// name with ".tmp" appended), are flushed to the disk, and the temporary file
// is renamed over the target (the folder flushed too), so a reader never sees a half-written file and
// a failed write leaves the previous file intact. Writers of one path in this
// process take turns; the temporary file is always created anew (a stale one
// is removed first, a link in its place is never followed).
#pragma once

#include <filesystem>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

// How a failure reads: the step and the path ("Failed to create {tmp}:
// {cause}"), or the system's cause alone for callers whose texts read so.
enum class FailureWording : bool { step_and_path, cause_only };

// Fails with "Not a file path: {path}", "Failed to create {tmp}: {cause}",
// "Failed to write {tmp}: {cause}" or "Failed to replace {path}: {cause}";
// a temporary file left by a failure stays. By default the file is readable
// by its owner only: most files written this way hold user data.
Result<void> write_file_atomically(
    const std::filesystem::path& path, std::string_view bytes,
    std::filesystem::perms mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
    FailureWording wording = FailureWording::step_and_path);

// The same for a file that several threads of the process may write at once
// (updater state): missing parent folders are created with mode 0700, each
// write goes through a temporary file of its own ("{stem}.XXXXXX.tmp", made
// exclusively, removed when the write fails), and writers of one path take
// turns, so the file is always one writer's whole bytes and the last writer
// wins. Fails with "Failed to create {folder}: {cause}" or the texts above
// (naming the temporary file it made).
Result<void> write_shared_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace core
