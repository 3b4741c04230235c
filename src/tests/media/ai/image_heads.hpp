// The heads of image files as the size reader sees them. A JPEG: start of
// image, a JFIF segment, a quantisation table, then a start-of-frame segment
// of the given kind (0xC0 baseline, 0xC2 progressive, 0xC3 lossless) and
// size. A PNG: its signature and IHDR chunk.
#pragma once

#include <cstdint>
#include <string>

namespace solvaro::testing {

inline std::string jpeg_head(std::uint8_t frame, std::uint16_t width, std::uint16_t height) {
  std::string out = "\xFF\xD8";
  out += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  out += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  const char sof[] = {'\xFF', static_cast<char>(frame), 0, 11, 8,
                      static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                      static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), 1, 1, 0x11, 0};
  out.append(sof, sizeof sof);
  out += "\xFF\xD9";
  return out;
}

inline std::string png_head(std::uint32_t width, std::uint32_t height) {
  std::string out("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
  for (std::uint32_t n : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
  }
  out += std::string("\x08\x02\x00\x00\x00", 5);
  return out;
}

}  // namespace solvaro::testing
