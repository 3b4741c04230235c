/*
 * Picks a content type in two passes: the signature table against the content's bytes, then, when
 * nothing matches, the path's lowercased extension against the second table. Within a table the
 * first match wins, so content outranks the name. The returned views point at string literals, so
 * they outlive both arguments.
 */
#include "shell/mime.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace shell {
namespace {

struct Signature {
  // May hold a NUL: the wasm entry states its length, 4, because a view built from the bare
  // literal would stop at the leading NUL and, being empty, match any content.
  std::string_view magic;
  size_t offset;
  std::string_view mime;
};

// Only unambiguous binary signatures: text formats are told by extension,
// so a module is never sniffed as something else.
constexpr std::array kSignatures{
    Signature{"\x89PNG\r\n\x1a\n", 0, "image/png"},
    Signature{"\xff\xd8\xff", 0, "image/jpeg"},
    Signature{"GIF87a", 0, "image/gif"},
    Signature{"GIF89a", 0, "image/gif"},
    Signature{"WEBP", 8, "image/webp"},
    Signature{"%PDF-", 0, "application/pdf"},
    Signature{"wOF2", 0, "font/woff2"},
    Signature{"wOFF", 0, "font/woff"},
    Signature{std::string_view("\0asm", 4), 0, "application/wasm"},
};

struct Extension {
  std::string_view ext;
  std::string_view mime;
};

// Keys are lowercase and without the dot, as the lookup in `mime_type` expects.
constexpr std::array kExtensions{
    Extension{"html", "text/html"},      Extension{"htm", "text/html"},
    Extension{"js", "text/javascript"},  Extension{"mjs", "text/javascript"},
    Extension{"css", "text/css"},        Extension{"json", "application/json"},
    Extension{"png", "image/png"},       Extension{"jpg", "image/jpeg"},
    Extension{"jpeg", "image/jpeg"},     Extension{"gif", "image/gif"},
    Extension{"webp", "image/webp"},     Extension{"avif", "image/avif"},
    Extension{"svg", "image/svg+xml"},   Extension{"ico", "image/vnd.microsoft.icon"},
    Extension{"pdf", "application/pdf"}, Extension{"wasm", "application/wasm"},
    Extension{"woff", "font/woff"},      Extension{"woff2", "font/woff2"},
    Extension{"ttf", "font/ttf"},        Extension{"txt", "text/plain"},
    Extension{"mp4", "video/mp4"},       Extension{"webm", "video/webm"},
    Extension{"mp3", "audio/mpeg"},      Extension{"wav", "audio/wav"},
    Extension{"xml", "application/xml"}, Extension{"map", "application/json"},
};

}  // namespace

std::string_view mime_type(std::string_view path, std::string_view bytes) {
  for (const auto& sig : kSignatures) {
    // The length is tested first because substr throws when the offset lies past the end. "WEBP"
    // at offset 8 needs at least 12 bytes.
    if (bytes.size() >= sig.offset + sig.magic.size() &&
        bytes.substr(sig.offset, sig.magic.size()) == sig.magic) {
      // RIFF containers other than WebP fall through to the extension.
      if (sig.mime == "image/webp" && !bytes.starts_with("RIFF")) continue;
      return sig.mime;
    }
  }
  // Cuts off the directories first, so the dot in "v1.2/readme" is not taken for the start of an
  // extension.
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string ext(name.substr(dot + 1));
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7f can have.
    std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& e : kExtensions) {
      if (e.ext == ext) return e.mime;
    }
  }
  return "application/octet-stream";
}

}  // namespace shell
