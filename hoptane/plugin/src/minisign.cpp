/*
 * Turns minisign key and signature texts into fixed-size records and checks bytes against them.
 * The decoders split the text into lines, hold each Base64 line to an exact length and only then
 * cut out the fields by offset. verify_minisign takes the decoded records and makes two Ed25519
 * checks with one key, the second binding the trusted comment to the signature. Bad input comes
 * back as a MinisignError.
 */
#include "hoptane/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/base/base64.hpp"
#include "hoptane/ed25519.hpp"

namespace hoptane {
namespace {

using Kind = MinisignError::Kind;

std::unexpected<MinisignError> fault(Kind kind) { return std::unexpected(MinisignError{kind}); }

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// The lines of a text as they are read: split at line feeds, a carriage
// return before one dropped.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text and must not outlive it. A final line feed adds no
  // empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty one between.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// One Base64 line of exactly `size` bytes.
std::expected<std::vector<std::uint8_t>, MinisignError> binary_line(std::string_view line, std::size_t size) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  core::Result<std::vector<std::uint8_t>> bytes = core::base64_decode(line, core::kBase64Standard);
  // The decoders read at fixed offsets without further checks, so a shorter or longer result has
  // to stop here.
  if (!bytes || bytes->size() != size) return fault(Kind::invalid_encoding);
  return std::move(*bytes);
}

// Reads two bytes unchecked: callers pass only what binary_line has sized. The comparison is
// case-sensitive, which is all that tells "Ed" from "ED".
bool algorithm_is(std::span<const std::uint8_t> bytes, std::string_view name) {
  return bytes[0] == static_cast<std::uint8_t>(name[0]) && bytes[1] == static_cast<std::uint8_t>(name[1]);
}

}  // namespace

std::string MinisignError::message() const {
  switch (kind) {
    case Kind::invalid_encoding:
      return "Invalid encoding in minisign data";
    case Kind::unsupported_algorithm:
      return "This signature algorithm is not supported by this implementation";
    case Kind::different_key:
      return "The signature was created with a different key than the one provided";
    case Kind::verification_failed:
      return "The signature verification failed";
    case Kind::legacy_refused:
      return "Legacy signatures are not accepted";
  }
  return {};
}

std::expected<MinisignPublicKey, MinisignError> decode_minisign_public_key(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  // Lines after the second are ignored.
  if (lines.size() < 2 || !lines[0].starts_with(kUntrusted)) return fault(Kind::invalid_encoding);
  // 42 = 2 algorithm + 8 key id + 32 key, hence the offsets 2 and 10 below.
  auto bytes = binary_line(lines[1], 42);
  if (!bytes) return std::unexpected(bytes.error());
  if (!algorithm_is(*bytes, "Ed")) return fault(Kind::unsupported_algorithm);
  MinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

std::expected<MinisignSignature, MinisignError> decode_minisign_signature(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted)) return fault(Kind::invalid_encoding);
  // 74 = 2 algorithm + 8 key id + 64 signature.
  auto bytes = binary_line(lines[1], 74);
  if (!bytes) return std::unexpected(bytes.error());
  auto global = binary_line(lines[3], 64);
  if (!global) return std::unexpected(global.error());
  if (!lines[2].starts_with(kTrusted)) return fault(Kind::invalid_encoding);
  const bool prehashed = algorithm_is(*bytes, "ED");
  if (!prehashed && !algorithm_is(*bytes, "Ed")) return fault(Kind::unsupported_algorithm);
  MinisignSignature signature;
  signature.prehashed = prehashed;
  std::copy_n(bytes->begin() + 2, 8, signature.key_id.begin());
  std::copy_n(bytes->begin() + 10, 64, signature.signature.begin());
  // Copied into a string, so the record does not depend on the text it was read from.
  signature.trusted_comment = lines[2].substr(kTrusted.size());
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

std::expected<void, MinisignError> verify_minisign(const MinisignPublicKey& key, std::span<const std::uint8_t> bytes,
                                                   const MinisignSignature& signature, bool allow_legacy) {
  if (signature.key_id != key.key_id) return fault(Kind::different_key);
  if (!signature.prehashed && !allow_legacy) return fault(Kind::legacy_refused);
  bool valid = false;
  if (signature.prehashed) {
    // Calling this again after a successful start is harmless; only a negative result means the
    // library cannot be used.
    if (sodium_init() < 0) std::abort();
    // The full 64 bytes are needed: BLAKE2b mixes the output length into the hash, so a shorter
    // digest is not a prefix of this one.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest;
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    valid = ed25519_verify_strict(key.key, digest, signature.signature);
  } else {
    valid = ed25519_verify_strict(key.key, bytes, signature.signature);
  }
  if (!valid) return fault(Kind::verification_failed);
  // The signed message is the 64 raw signature bytes, then the comment without its prefix: a
  // 10-character comment makes 74 bytes.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (!ed25519_verify_strict(key.key, global, signature.global_signature)) return fault(Kind::verification_failed);
  return {};
}

}  // namespace hoptane
