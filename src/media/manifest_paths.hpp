// Where phase manifests live: media folder / "manifests" / tenant folder /
// "{job}_{phase}.json" for the manifest the verification keeps up to date,
// and "{job}_{phase}__{stamp}.json" for one generated on request. Pure: no
// file is touched.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::media {

// The text with each of `"` `*` `/` `:` `<` `>` `?` `\` `|` replaced by "_";
// everything else (dots, spaces, control and non-ASCII characters) is kept.
std::string sanitize_path_component(std::string_view text);

// base / "manifests" / the cleaned tenant id: the one folder of a tenant's
// manifests. An id that cleans to "", "." or "..", or holds NUL, fails with
// "Invalid tenant id for media storage".
core::Result<std::filesystem::path> manifest_folder(const std::filesystem::path& base, std::string_view tenant_id);

// The tenant's manifest folder / "{cleaned job}_{cleaned phase}.json"; fails
// as manifest_folder does.
core::Result<std::filesystem::path> phase_manifest_path(const std::filesystem::path& base,
                                                        std::string_view tenant_id, std::string_view job_id,
                                                        std::string_view phase);

// "{job}_{phase}__{time}.json", where every character of job and phase
// other than an ASCII letter, digit or "-" becomes one "_" (a character of
// several bytes counts once).
std::string timestamped_manifest_file_name(std::string_view job_id, std::string_view phase,
                                           std::string_view time_text);

}  // namespace solvaro::media
