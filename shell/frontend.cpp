/*
 * Turns a request path into a response body with its MIME type and, for HTML, its policy. The
 * decoded path is tried against a short list of table keys, and the first hit is unpacked. Nonces
 * go into the body before the policy is composed, because the policy has to name the very numbers
 * the page now carries.
 */
#include "shell/frontend.hpp"

#include <fmt/format.h>

#include <array>
#include <vector>

#include "core/base/log.hpp"
#include "shell/brotli.hpp"
#include "shell/csp.hpp"
#include "shell/mime.hpp"
#include "shell/percent.hpp"

namespace shell {
namespace {

// Replaces every occurrence of `placeholder` with a fresh number and returns
// the nonce sources, one per occurrence.
std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder,
                                     const std::function<uint64_t()>& random) {
  std::vector<std::string> sources;
  for (size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
    auto nonce = std::to_string(random());
    page.replace(at, placeholder.size(), nonce);
    // Resumes after the inserted digits, so the search goes on in text not yet looked at.
    at += nonce.size();
    sources.push_back(fmt::format("'nonce-{}'", nonce));
  }
  return sources;
}

}  // namespace

core::Result<ServedFile> serve_app_path(const Frontend& frontend, std::string_view request_path) {
  auto decoded = percent_decode(request_path);
  if (!decoded) return core::fail(fmt::format("{} not found", request_path));
  std::string_view path = *decoded;
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";

  std::string base = fmt::format("/{}", path);
  // For "/docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and lastly
  // "/index.html", so an unknown route gets the single page.
  const std::array candidates{base, base + ".html", base + "/index.html", std::string("/index.html")};
  const EmbeddedFile* file = nullptr;
  for (size_t i = 0; i < candidates.size() && !file; ++i) {
    file = find_file(frontend.assets, candidates[i]);
    if (!file && i + 1 < candidates.size()) {
      core::logger("shell::frontend")->debug("{} not found; fallback to {}", core::log_text(candidates[i]),
                                             core::log_text(candidates[i + 1]));
    }
  }
  if (!file) return core::fail(fmt::format("{} not found", base));

  auto body = brotli_decompress(file->brotli);
  if (!body) return std::unexpected(body.error().context(file->key));

  // Braced initialisers are evaluated left to right, so mime_type reads the body before it is
  // moved from.
  ServedFile served{std::string(file->key), std::string(mime_type(file->key, *body)), std::move(*body), {}};
  // Tests the key found, not the path requested: a route such as "/docs" answered by "/index.html"
  // needs the policy too.
  if (served.key.ends_with(".html")) {
    auto script_nonces = fill_nonces(served.body, kScriptNoncePlaceholder, frontend.random);
    auto style_nonces = fill_nonces(served.body, kStyleNoncePlaceholder, frontend.random);
    served.csp = compose_csp(
        frontend.policy,
        {script_nonces, frontend.assets.script_hashes, page_script_hashes(frontend.assets, served.key)},
        {style_nonces, {}, {}});
  }
  return served;
}

}  // namespace shell
