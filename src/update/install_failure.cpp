/*
 * Turns an updater error into the sentence shown to the user, testing for the failures that have
 * advice and falling back to the updater's own wording.
 */
#include "solvaro/update/install_failure.hpp"

#include <cerrno>

namespace solvaro::update {

std::string install_failure_message(const hoptane::UpdaterError& error) {
  namespace ue = hoptane::updater_error;
  static constexpr const char* kNotAllowed =
      "this account is not allowed to replace the app where it is installed. Ask someone with an administrator "
      "account to install the update.";
  static constexpr const char* kCannotReplace =
      "the app is running from a place it cannot be replaced in, such as the disk image it came in. Move Solvaro to "
      "Applications, open it from there and update again.";
  // An Io error with another code matches none of the later checks, since the variant holds one
  // alternative at a time, and so reaches the fallback at the end.
  if (const auto* io = std::get_if<ue::Io>(&error)) {
    if (io->code == std::errc::permission_denied || io->code == std::errc::operation_not_permitted) return kNotAllowed;
    if (io->code == std::errc::read_only_file_system) return kCannotReplace;
  }
  // Both of these get the same advice as a read-only file system: move the app, then update again.
  if (std::holds_alternative<ue::TempFolderElsewhere>(error) || std::holds_alternative<ue::InstallerFileFailed>(error)) {
    return kCannotReplace;
  }
  if (std::holds_alternative<ue::InstallerLaunchFailed>(error)) {
    return "the system's permission prompt was closed or refused, or the installer could not run.";
  }
  return hoptane::write_updater_error(error);
}

}  // namespace solvaro::update
