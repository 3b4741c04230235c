/*
 * Encodes, hashes, makes keys and signs or checks tokens for the fake services, all through
 * OpenSSL. The URL-safe forms are built on the standard Base64 pair, so the strict check in
 * base64_decode also guards base64url_decode and, through it, verify_jwt. Keys travel as PKey,
 * which frees them, or as PEM text. Undecodable text and a token that fails come back as none, an
 * unreadable PEM as a null key, while failed key generation throws. The functions share no state
 * of their own.
 */
#include "crypto.hpp"

#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <stdexcept>
#include <vector>

namespace fakes {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The pointer leads into the BIO's own buffer, so the text is copied out while the BIO still
// lives.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock appends. Four bytes give 4 * 2 + 1 = 9, and the resize to n = 8 drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string base64url(std::string_view bytes) {
  std::string out = base64(bytes);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // EVP_DecodeBlock writes three bytes for each four characters and counts padding as zero bytes,
  // so those are cut off afterwards. "TWE=" gives n = 3 and pad = 1, leaving the two bytes "Ma";
  // "TWF=" decodes to the same bytes but is refused, as they encode to "TWE=".
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  // Strict: only the one canonical text of these bytes is accepted.
  if (base64(out) != text) return std::nullopt;
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  std::string standard(text);
  for (char& c : standard) {
    // The standard alphabet's own signs and any padding are refused here; otherwise they would
    // pass unnoticed once the text is translated.
    if (c == '+' || c == '/' || c == '=') return std::nullopt;
    c = c == '-' ? '+' : c == '_' ? '/' : c;
  }
  while (standard.size() % 4 != 0) standard.push_back('=');
  // The padding put back makes "TQ" into "TQ==". A length such as 5, which no bytes can produce,
  // gains three signs and fails the canonical check.
  return base64_decode(standard);
}

// The result is 32 raw bytes, not text; lower_hex makes it readable.
std::string sha256(std::string_view bytes) {
  std::string digest(32, '\0');
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &size, EVP_sha256(), nullptr);
  return digest;
}

std::string lower_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Read as unsigned, since a negative char would give a negative index after the shift. The byte
  // 0x0A becomes "0a".
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string hmac_sha256_hex(std::string_view key, std::string_view message) {
  unsigned char digest[32];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &size);
  return lower_hex(std::string_view(reinterpret_cast<const char*>(digest), size));
}

// Twenty-four bytes become 32 characters and twelve become 16, all usable in a path or a header
// without escaping.
std::string random_token(std::size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size()));
  return base64url(raw);
}

PKey make_rsa_key() {
  PKey key(EVP_RSA_gen(2048), EVP_PKEY_free);
  if (!key) throw std::runtime_error("fakes: RSA key generation failed");
  return key;
}

PKey make_ec_key() {
  PKey key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) throw std::runtime_error("fakes: EC key generation failed");
  return key;
}

std::string private_key_pem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()), BIO_free);
  // The null cipher means the key is written unencrypted, so no passphrase is needed to read it.
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  return bio_text(bio.get());
}

std::string public_key_pem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), key);
  return bio_text(bio.get());
}

PKey read_private_key_pem(std::string_view pem) {
  // The BIO reads straight from pem without copying, so pem must stay valid until the key has been
  // parsed.
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  return PKey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

PKey read_public_key_pem(std::string_view pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  return PKey(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

// Signs the two encoded parts joined by a dot, exactly as they stand in the token. An empty kid
// leaves the member out of the header altogether.
std::string sign_jwt(EVP_PKEY* key, const nlohmann::json& claims, std::string_view kid) {
  nlohmann::json header = {{"alg", "RS256"}, {"typ", "JWT"}};
  if (!kid.empty()) header["kid"] = kid;
  const std::string input = base64url(header.dump()) + "." + base64url(claims.dump());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  std::size_t size = 0;
  EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key);
  // With a null buffer this call only reports the largest signature size. The second call signs
  // and sets the real size, to which the buffer is then cut.
  EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  std::string signature(size, '\0');
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(input.data()), input.size());
  signature.resize(size);
  return input + "." + base64url(signature);
}

std::optional<nlohmann::json> verify_jwt(EVP_PKEY* key, std::string_view token) {
  const auto first = token.find('.');
  const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
  // Exactly two dots are needed: "a.b" and "a.b.c.d" are both refused.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) return std::nullopt;
  const auto header = base64url_decode(token.substr(0, first));
  const auto payload = base64url_decode(token.substr(first + 1, second - first - 1));
  const auto signature = base64url_decode(token.substr(second + 1));
  if (!header || !payload || !signature) return std::nullopt;
  const auto header_json = nlohmann::json::parse(*header, nullptr, false);
  // The algorithm is fixed to RS256 before the key is used, so a token cannot choose another one
  // through its header.
  if (!header_json.is_object() || header_json.value("alg", "") != "RS256") return std::nullopt;
  // The signature is checked over the token's own characters, not over JSON written anew, which
  // might differ in spacing or order.
  const std::string_view input = token.substr(0, second);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) != 1) {
    return std::nullopt;
  }
  // Read after the signature has passed. Expiry, issuer and audience are not judged here; the
  // caller has to check them in the claims.
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  return claims;
}

}  // namespace fakes
