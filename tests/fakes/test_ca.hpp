// A certificate authority made when the fakes start (never checked in) and
// one server certificate naming every host the fakes answer for.
#pragma once

#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto.hpp"

namespace fakes {

using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

struct TestCa {
  std::string ca_pem;  // what clients trust
  Cert leaf{nullptr, X509_free};
  PKey leaf_key{nullptr, EVP_PKEY_free};
};

// Throws std::runtime_error when OpenSSL refuses; only test set-up calls it.
TestCa make_test_ca(const std::vector<std::string>& dns_names);

}  // namespace fakes
