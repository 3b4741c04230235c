/*
 * Turns a manifest body into a `RemoteRelease`. `read_remote_release` runs `ReleaseReader` over
 * the text, which reads the raw members and then settles the date and the download, with
 * `make_platform` parsing the addresses. Failures along the way come out as one `Json` error.
 */
#include "hoptane/release_wire.hpp"

namespace hoptane {
namespace {

// The manifest read whole, then its date and its download worked out; a
// failure carries the reader's position after the manifest.
struct ReleaseReader {
  template <class S>
  static core::Result<RemoteRelease> read(S& in) {
    InnerRemoteRelease inner = TRY(core::json::Codec<InnerRemoteRelease>::read(in));
    RemoteRelease out{std::move(inner.version), std::move(inner.notes), std::nullopt, Dynamic{}, std::move(inner.zk)};
    if (inner.pub_date) {
      core::Result<core::OffsetDateTime> date = core::parse_rfc3339_offset(*inner.pub_date);
      if (!date) return std::unexpected(in.fail("invalid value for `pub_date`: " + date.error().message));
      out.pub_date = *date;
    }
    // A `platforms` member wins even when it is empty; the top-level `url`, `signature` and
    // `store_url` are then not examined.
    if (inner.platforms) {
      out.data = Static{std::move(*inner.platforms)};
      return out;
    }
    if (!inner.url) return std::unexpected(in.fail("the `url` field was not set on the updater response"));
    // A missing signature passes as empty text for now, so that a bad address is reported first;
    // the check below keeps it from reaching a release.
    core::Result<ReleaseManifestPlatform> entry =
        make_platform(*inner.url, inner.signature.value_or(""), std::move(inner.store_url));
    if (!entry) return std::unexpected(in.fail(entry.error().message));
    if (!inner.signature)
      return std::unexpected(in.fail("the `signature` field was not set on the updater response"));
    out.data = Dynamic{std::move(*entry)};
    return out;
  }
};

}  // namespace

core::Result<ReleaseManifestPlatform> make_platform(std::string url, std::string signature,
                                                    std::optional<std::string> store_url) {
  core::Url parsed = TRY(core::parse_url(url));
  std::optional<core::Url> store;
  if (store_url) store = TRY(core::parse_url(*store_url));
  // `url` is moved only now, after it has been parsed.
  return ReleaseManifestPlatform{std::move(parsed), std::move(signature), std::move(store), std::move(url)};
}

// "vv1.2.3" reads as 1.2.3; a capital "V" is not stripped.
core::Result<core::SemVer> parse_release_version(std::string_view text) {
  while (text.starts_with('v')) text.remove_prefix(1);
  return core::parse_semver(text);
}

std::expected<RemoteRelease, UpdaterError> read_remote_release(std::string_view body) {
  core::json::TextSource in(body);
  core::Result<RemoteRelease> release = ReleaseReader::read(in);
  if (release) {
    // A manifest that read well is still refused if the reader cannot finish cleanly after it.
    if (core::Result<void> end = in.finish(); !end) release = std::unexpected(end.error());
  }
  if (!release) return std::unexpected(updater_error::Json{release.error().message});
  return std::move(*release);
}

}  // namespace hoptane
