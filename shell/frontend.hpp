// The app's own origin: answers a request path from the packed file table,
// falling back to the single page for client-side routes, with the content
// security policy on every HTML response.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "shell/embedded.hpp"

namespace shell {

// Placeholders a page may carry where a fresh nonce belongs.
inline constexpr std::string_view kScriptNoncePlaceholder = "__SOLVARO_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SOLVARO_STYLE_NONCE__";

struct ServedFile {
  std::string key;  // the table key finally used
  std::string mime;
  std::string body;  // unpacked
  std::string csp;   // empty unless the key ends in ".html"
};

struct Frontend {
  const EmbeddedAssets& assets;
  std::string_view policy;
  std::function<uint64_t()> random;  // nonce source
};

// The file for `request_path` (as in the URL: percent-encoded, leading "/").
// Fails with "… not found" when not even "/index.html" is packed, or when the
// path's escapes are malformed or a stored file does not unpack.
core::Result<ServedFile> serve_app_path(const Frontend& frontend, std::string_view request_path);

}  // namespace shell
