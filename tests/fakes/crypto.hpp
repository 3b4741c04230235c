// The fakes' own cryptography, done with OpenSSL and never with the
// program's code: a fault in the program's encoders shows as a refusal.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fakes {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::string base64(std::string_view bytes);                       // standard, padded
std::string base64url(std::string_view bytes);                    // URL-safe, no padding
std::optional<std::string> base64url_decode(std::string_view text);  // strict
std::optional<std::string> base64_decode(std::string_view text);     // strict, padded

std::string sha256(std::string_view bytes);  // raw digest
std::string hmac_sha256_hex(std::string_view key, std::string_view message);
std::string lower_hex(std::string_view bytes);
std::string random_token(std::size_t bytes = 24);  // base64url of random bytes

PKey make_rsa_key();
PKey make_ec_key();
std::string private_key_pem(EVP_PKEY* key);
std::string public_key_pem(EVP_PKEY* key);
PKey read_private_key_pem(std::string_view pem);
PKey read_public_key_pem(std::string_view pem);

// Compact RS256 JSON Web Tokens.
std::string sign_jwt(EVP_PKEY* key, const nlohmann::json& claims, std::string_view kid = "");
// The claims of a token whose signature `key` verifies, or none.
std::optional<nlohmann::json> verify_jwt(EVP_PKEY* key, std::string_view token);

}  // namespace fakes
