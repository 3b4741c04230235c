// The office's validations of photos, pulled from the cloud. The table has
// no tenant column: every read and write goes through the photo's tenant.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/jobs/validation_result.hpp"

namespace solvaro {

// The `issues` column holds a JSON array of texts; these write and read it.
struct TextListJson {
  std::function<core::Result<std::string>(const std::vector<std::string>&)> write;
  std::function<core::Result<std::vector<std::string>>(std::string_view)> read;
};

// The photo's validation when the photo is one of the tenant's files; when
// there are several, the first the database yields. A stored issues text
// that does not read as a list gives an empty list.
core::Result<std::optional<ValidationResult>> load_photo_validation(Database& db, std::string_view tenant_id,
                                                                    std::string_view photo_id,
                                                                    const TextListJson& json);

// Stores a pulled validation if its photo is one of the tenant's files;
// otherwise prints "⏭️ Skipping validation result …" and stores nothing.
// A second store of the same id keeps photo, job and phase, and never
// changes a validation of another tenant's photo. Fails with "Failed to
// upsert validation result: " and the database's text.
core::Result<void> insert_validation_result(Database& db, std::string_view tenant_id,
                                            const ValidationResult& validation, const TextListJson& json);

}  // namespace solvaro
