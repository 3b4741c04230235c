// The signed upload addresses the company's service hands out must point
// into the company's own bucket under "uploads/" on Cloud Storage before a
// byte is sent to them. Reasons never quote the address: it carries a
// signature.
#pragma once

#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::backend::firebase {

// Passes, or fails with the reason: "it is not a URL ({parser's text})",
// "its scheme is {}, not https", "it carries credentials", "it names port
// {}", "its host is {}, not Cloud Storage" or "it is not under uploads/ in
// {bucket}". Path-style ("storage.googleapis.com/{bucket}/uploads/...") and
// virtual-hosted ("{bucket}.storage.googleapis.com/uploads/...") addresses
// pass; dot segments, escaped ones included, are resolved before the test.
core::Result<void> check_signed_upload_address(std::string_view address, std::string_view bucket);

}  // namespace solvaro::backend::firebase
