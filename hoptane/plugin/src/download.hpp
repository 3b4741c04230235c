// Turns an offered `Update` into the verified bytes of its installer: GET
// the download address, refuse a bad status or an announced length over the
// limit, read the body piece by piece under the same limit, then verify the
// signature. Observers see every accepted piece and the end of the body.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "core/net/client.hpp"
#include "hoptane/update.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

// (length of the piece, announced length or none). A piece is what arrived
// since the last call: at least 64 KiB, or what 50 ms brought, or the rest.
using OnChunk = std::function<void(std::size_t, std::optional<std::uint64_t>)>;
using OnFinish = std::function<void()>;

// The Content-Length value as a length: visible ASCII or tabs only, an
// optional "+" then decimal digits without overflow; none otherwise.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

// The client settings of a download request.
core::net::ClientSettings download_client_settings(const Update& update);

// A stop request ends the transfer at once.
std::expected<std::vector<std::uint8_t>, UpdaterError> download_update(const Update& update, const OnChunk& on_chunk,
                                                                       const OnFinish& on_finish,
                                                                       std::stop_token stop = {});

}  // namespace hoptane
