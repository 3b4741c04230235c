// MIME types of served files: from the content's signature, else the extension.
#pragma once

#include <string_view>

namespace shell {

// The type to serve `bytes` stored under `path` with; "application/octet-stream"
// when neither the signature nor the extension is known.
std::string_view mime_type(std::string_view path, std::string_view bytes);

}  // namespace shell
