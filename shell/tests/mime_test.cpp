/*
 * Checks the type chosen from a path and the file's first bytes: a known signature wins, otherwise
 * the extension decides, and with neither the answer is the general binary type.
 */
#include "shell/mime.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using namespace std::literals;

TEST(Mime, SignatureFirstThenExtension) {
  struct Case {
    std::string_view path, bytes, mime;
  };
  // A JPEG named photo.png is image/jpeg. RIFF files are told apart by the tag at byte 8, after
  // NUL bytes that need the sv suffix. In "/dir.v2/noext" the dot belongs to the folder and gives
  // no extension.
  for (auto c : {
           Case{"/a/photo.bin", "\x89PNG\r\n\x1a\nrest", "image/png"},
           Case{"/a/photo.png", "\xff\xd8\xff\xe0", "image/jpeg"},
           Case{"/a/x", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
           Case{"/a/x.wav", "RIFF\x10\0\0\0WAVEfmt "sv, "audio/wav"},
           Case{"/doc.PDF", "%PDF-1.7", "application/pdf"},
           Case{"/_app/immutable/chunks/x.js", "export {}", "text/javascript"},
           Case{"/_app/immutable/assets/app.css", "body{}", "text/css"},
           Case{"/_app/version.json", "{}", "application/json"},
           Case{"/index.html", "<!doctype html>", "text/html"},
           Case{"/x.svg", "<svg/>", "image/svg+xml"},
           Case{"/noext", "plain", "application/octet-stream"},
           Case{"/dir.v2/noext", "plain", "application/octet-stream"},
       }) {
    EXPECT_EQ(mime_type(c.path, c.bytes), c.mime) << c.path;
  }
}

}  // namespace
}  // namespace shell
