// Address members of the updater's records: read as text and parsed as a URL
// on the spot, so a bad address fails the read with the URL parser's message
// (and the reader's position when read from text).
#pragma once

#include <string>

#include "core/base/url.hpp"
#include "core/json/record.hpp"

namespace hoptane {

// `.as<UrlText>()` on a core::Url member.
struct UrlText {
  template <class S>
  static core::Result<core::Url> read(S& in) {
    const std::string text = TRY(core::json::Codec<std::string>::read(in));
    core::Result<core::Url> url = core::parse_url(text);
    if (!url) return std::unexpected(in.fail(url.error().message));
    return url;
  }
  static void write(core::json::Writer& out, const core::Url& url) { out.string(url.href()); }
};

}  // namespace hoptane
