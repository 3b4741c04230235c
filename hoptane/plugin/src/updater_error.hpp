// The one error of the updater: a kind, the values it carries and its one
// message. Callers show the message; only the installer hand-over looks at
// the kind (`Io` with its error code, and the temporary-file kinds).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "hoptane/sidecar_error.hpp"

namespace hoptane {

namespace updater_error {

struct NoEndpoints {};
struct Io {
  std::error_code code;  // the message is the system's text of it
};
struct Json {
  std::string message;  // the JSON reader's, with its position when read from text
};
struct NoRelease {};
struct NoExtractPath {};
struct BadUrl {
  std::string message;
};
struct HttpClient {
  std::string message;
};
struct PlatformMissing {
  std::string platform;
};
struct FallbackPlatformsMissing {
  std::vector<std::string> platforms;
};
struct DownloadFailed {
  std::string text;
};
struct SignatureInvalid {
  std::string message;  // the minisign verifier's
};
struct BadBase64 {
  std::string message;  // the Base64 decoder's
};
struct SignatureNotText {
  std::string base64;  // the text as given
};
struct TempFolderElsewhere {};
struct InstallerFileFailed {};
struct InstallerLaunchFailed {};
struct UnsupportedInstaller {};
struct HttpValue {
  std::string message;
};
struct BadHeaderValue {};
struct BadHeaderName {};
struct DateFormat {};
struct InsecureEndpoint {};
struct SignedVersionMismatch {
  std::string signed_version;  // unchanged, leading "v" included
  std::string announced;
};
struct SignedVersionMissing {};
struct Shell {
  std::string message;
};
struct Downgrade {
  std::string announced;
  std::string running;
};
struct LegacySignature {};
struct TooLarge {
  std::uint64_t size = 0;
  std::uint64_t limit = 0;
};
struct SidecarRefused {
  SidecarError error;
};
struct SidecarRequired {};
struct SequenceReplayed {
  std::string channel;
  std::uint64_t accepted = 0;
  std::uint64_t offered = 0;
};
// `requireSidecar` with a trust list that has no keys: nothing could verify
// a sidecar, so the release is refused rather than taken unverified.
struct SidecarUnverified {};

}  // namespace updater_error

using UpdaterError = std::variant<
    updater_error::NoEndpoints, updater_error::Io, updater_error::Json, updater_error::NoRelease,
    updater_error::NoExtractPath, updater_error::BadUrl, updater_error::HttpClient, updater_error::PlatformMissing,
    updater_error::FallbackPlatformsMissing, updater_error::DownloadFailed, updater_error::SignatureInvalid,
    updater_error::BadBase64, updater_error::SignatureNotText, updater_error::TempFolderElsewhere,
    updater_error::InstallerFileFailed, updater_error::InstallerLaunchFailed, updater_error::UnsupportedInstaller,
    updater_error::HttpValue, updater_error::BadHeaderValue, updater_error::BadHeaderName, updater_error::DateFormat,
    updater_error::InsecureEndpoint, updater_error::SignedVersionMismatch, updater_error::SignedVersionMissing,
    updater_error::Shell, updater_error::Downgrade, updater_error::LegacySignature, updater_error::TooLarge,
    updater_error::SidecarRefused, updater_error::SidecarRequired, updater_error::SequenceReplayed,
    updater_error::SidecarUnverified>;

// The message of any kind, its carried values filled in. Never fails.
std::string write_updater_error(const UpdaterError& error);

}  // namespace hoptane
