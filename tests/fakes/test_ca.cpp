/*
 * Builds a throwaway certificate chain in memory with OpenSSL: a self-signed authority, then a
 * server certificate signed with the authority's key. Extensions go on before signing, since the
 * signature covers them, and the authority gets its key identifier before the leaf refers to it.
 * Only the authority's PEM and the leaf with its key leave; the authority's key is destroyed on
 * return.
 */
#include "test_ca.hpp"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace fakes {

namespace {

void check(int ok, const char* what) {
  // Zero and negative both mean failure; X509_sign returns the signature's length, so a positive
  // number passes.
  if (ok <= 0) throw std::runtime_error(std::string("fakes: test CA: ") + what);
}

void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context names both certificates: "hash" is computed from the subject's key, "keyid:always"
  // is read from the issuer.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, at the end for -1, so ext is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert make_cert(EVP_PKEY* key, const std::string& common_name, X509* issuer, long serial) {
  Cert cert(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
  return cert;
}

}  // namespace

TestCa make_test_ca(const std::vector<std::string>& dns_names) {
  PKey ca_key = make_ec_key();
  Cert ca = make_cert(ca_key.get(), "Solvaro fakes test CA", nullptr, 1);
  add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  check(X509_sign(ca.get(), ca_key.get(), EVP_sha256()), "signing the CA");

  TestCa result;
  result.leaf_key = make_ec_key();
  result.leaf = make_cert(result.leaf_key.get(), "Solvaro fakes", ca.get(), 2);
  // With the IP entry first, each host can add a leading comma, and an empty dns_names leaves no
  // stray one.
  std::string names = "IP:127.0.0.1";
  for (const auto& host : dns_names) names += ",DNS:" + host;
  add_extension(result.leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(result.leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  add_extension(result.leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  add_extension(result.leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  add_extension(result.leaf.get(), ca.get(), NID_subject_alt_name, names);
  check(X509_sign(result.leaf.get(), ca_key.get(), EVP_sha256()), "signing the server certificate");

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(bio.get(), ca.get());
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // data points into the BIO, so it is copied before bio frees it.
  result.ca_pem.assign(data, static_cast<std::size_t>(size));
  return result;
}

}  // namespace fakes
