// The one request to the company directory of the service's administration
// API: which companies an e-mail address belongs to. No credentials of any
// kind go with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/directory/directory_records.hpp"

namespace solvaro {

// The failure text of a rate-limited request.
inline constexpr std::string_view kDirectoryRateLimited = "rate_limited";

// POSTs {"email": address} to "/api/solvaro/directory" on a client of
// `http` with a 10-second limit on the whole exchange, and reads a 2xx reply as
// a DirectoryResponse. Fails with "rate_limited" (429), "directory lookup
// failed: HTTP {status}" (other statuses; their body is not read), the
// client's text, or the reader's for a reply that does not read (markup, a
// repeated key, nesting too deep, a body over the size limit).
core::Result<std::vector<DirectoryCompany>> request_directory(const core::net::ClientFactory& http,
                                                              std::string_view address);

}  // namespace solvaro
