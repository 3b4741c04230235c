// Our reader and verifier of minisign public keys and signatures.
//
// A public-key text is two lines: "untrusted comment: …" and the Base64 of
// 42 bytes ("Ed", an 8-byte key id, the 32-byte Ed25519 key). A signature
// text is four: "untrusted comment: …"; the Base64 of 74 bytes (algorithm
// "ED" for a signature over the file's BLAKE2b-512 digest or "Ed" over the
// file itself, the key id, the 64-byte signature); "trusted comment: …";
// and the Base64 of the 64-byte global signature over the signature and the
// trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace hoptane {

struct MinisignError {
  enum class Kind : std::uint8_t {
    invalid_encoding,       // wrong lines, lengths, Base64 or comment prefix
    unsupported_algorithm,  // neither "Ed" nor "ED"
    different_key,
    verification_failed,
    legacy_refused,  // an "Ed" signature while legacy ones are not accepted
  };
  Kind kind;
  // The verifier's text, e.g. "Invalid encoding in minisign data".
  [[nodiscard]] std::string message() const;
};

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 32> key;
};

struct MinisignSignature {
  bool prehashed = true;  // "ED"; false for legacy "Ed"
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 64> signature;
  std::string trusted_comment;  // after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature;
};

std::expected<MinisignPublicKey, MinisignError> decode_minisign_public_key(std::string_view text);
std::expected<MinisignSignature, MinisignError> decode_minisign_signature(std::string_view text);

// Checks, in order: the key id, the mode (legacy only when allowed), the
// signature over the bytes, the global signature.
std::expected<void, MinisignError> verify_minisign(const MinisignPublicKey& key, std::span<const std::uint8_t> bytes,
                                                   const MinisignSignature& signature, bool allow_legacy);

}  // namespace hoptane
