// A release manifest as an update endpoint sends it, and the release the
// updater makes of it: one download for every platform (`Dynamic`, from the
// top-level `url`, `signature` and `store_url`) or one entry per platform
// key (`Static`), an optional publication date and an optional sidecar under
// "zk". Null counts as absent for every optional member. Addresses are parsed
// as they are read; the entry keeps its `url` text as given, which is what a
// sidecar signs.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/semver.hpp"
#include "core/base/time.hpp"
#include "core/base/url.hpp"
#include "core/json/record.hpp"
#include "hoptane/sidecar.hpp"
#include "hoptane/updater_error.hpp"
#include "hoptane/url_field.hpp"

namespace hoptane {

// A version as releases write it: any number of leading "v", then SemVer.
// Fails with the version parser's message.
core::Result<core::SemVer> parse_release_version(std::string_view text);

// One downloadable installer.
struct ReleaseManifestPlatform {
  core::Url url;
  std::string signature;  // Base64 of the minisign signature text
  std::optional<core::Url> store_url;
  std::string raw_url;  // `url` exactly as the manifest gave it
  friend bool operator==(const ReleaseManifestPlatform&, const ReleaseManifestPlatform&) = default;
};

// The wire form of one `platforms` entry.
struct Wire {
  std::string url;
  std::string signature;
  std::optional<std::string> store_url;
  friend bool operator==(const Wire&, const Wire&) = default;
};

constexpr auto json_record(const Wire*) {
  using core::json::field;
  return core::json::record<Wire>("Wire", field("url", &Wire::url), field("signature", &Wire::signature),
                                  field("storeUrl", &Wire::store_url).alias("store_url").defaulted());
}

// An entry from its texts: `url` parsed first, then `store_url`; failures
// carry the URL parser's message.
core::Result<ReleaseManifestPlatform> make_platform(std::string url, std::string signature,
                                                    std::optional<std::string> store_url);

// A `Wire` entry read and its addresses parsed.
struct PlatformEntry {
  template <class S>
  static core::Result<ReleaseManifestPlatform> read(S& in) {
    Wire wire = TRY(core::json::Codec<Wire>::read(in));
    core::Result<ReleaseManifestPlatform> entry =
        make_platform(std::move(wire.url), std::move(wire.signature), std::move(wire.store_url));
    if (!entry) return std::unexpected(in.fail(entry.error().message));
    return entry;
  }
};

// `platforms`: platform key -> entry; a key given twice keeps its last entry.
struct PlatformMap {
  template <class S>
  static core::Result<std::map<std::string, ReleaseManifestPlatform>> read(S& in) {
    using core::json::Next;
    if (TRY(in.next()) != Next::object)
      return core::json::detail::invalid_kind<S, std::map<std::string, ReleaseManifestPlatform>>(in, "a map");
    std::map<std::string, ReleaseManifestPlatform> out;
    auto cursor = TRY(in.begin_object());
    std::string_view key;
    while (TRY(in.next_key(cursor, key))) {
      std::string name(key);
      TRY(in.colon());
      out.insert_or_assign(std::move(name), TRY(PlatformEntry::read(in)));
    }
    return out;
  }
};

// The manifest's `version`: text, parsed on the spot.
struct ReleaseVersion {
  template <class S>
  static core::Result<core::SemVer> read(S& in) {
    const std::string text = TRY(core::json::Codec<std::string>::read(in));
    core::Result<core::SemVer> version = parse_release_version(text);
    if (!version) return std::unexpected(in.fail(version.error().message));
    return version;
  }
};

struct InnerRemoteRelease {
  core::SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::map<std::string, ReleaseManifestPlatform>> platforms;
  std::optional<Sidecar> zk;
  std::optional<std::string> url;
  std::optional<std::string> signature;
  std::optional<std::string> store_url;
  friend bool operator==(const InnerRemoteRelease&, const InnerRemoteRelease&) = default;
};

constexpr auto json_record(const InnerRemoteRelease*) {
  using core::json::field;
  using core::json::OptionalOf;
  using R = InnerRemoteRelease;
  return core::json::record<R>("InnerRemoteRelease", field("version", &R::version).as<ReleaseVersion>().alias("name"),
                               field("notes", &R::notes), field("pub_date", &R::pub_date),
                               field("platforms", &R::platforms).as<OptionalOf<PlatformMap>>(),
                               field("zk", &R::zk), field("url", &R::url), field("signature", &R::signature),
                               field("store_url", &R::store_url).alias("storeUrl").defaulted());
}

// One download for every platform.
struct Dynamic {
  ReleaseManifestPlatform platform;
  friend bool operator==(const Dynamic&, const Dynamic&) = default;
};
// One download per platform key.
struct Static {
  std::map<std::string, ReleaseManifestPlatform> platforms;
  friend bool operator==(const Static&, const Static&) = default;
};
using RemoteReleaseData = std::variant<Dynamic, Static>;

struct RemoteRelease {
  core::SemVer version;
  std::optional<std::string> notes;
  std::optional<core::OffsetDateTime> pub_date;
  RemoteReleaseData data;
  std::optional<Sidecar> zk;
  friend bool operator==(const RemoteRelease&, const RemoteRelease&) = default;
};

// The release from the manifest's body text. Fails with `Json` carrying the
// reader's message and its " at line L column C": a shape the reader
// refuses, "invalid value for `pub_date`: …", "the `url` field was not set on
// the updater response" (or `signature`), or a URL parser's message.
std::expected<RemoteRelease, UpdaterError> read_remote_release(std::string_view body);

}  // namespace hoptane
