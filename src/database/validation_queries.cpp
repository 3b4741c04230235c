/*
 * Loads and upserts validations of photos, using media_files to decide whether a photo belongs to
 * the tenant. The load joins on that table; the store first asks whether the photo is held and
 * then repeats the tenant test inside the upsert. The list of issues passes through the caller's
 * TextListJson in both directions, so this code never handles the JSON format itself.
 */
#include "solvaro/database/validation_queries.hpp"

#include <fmt/format.h>

namespace solvaro {

core::Result<std::optional<ValidationResult>> load_photo_validation(Database& db, std::string_view tenant_id,
                                                                    std::string_view photo_id,
                                                                    const TextListJson& json) {
  return db.connection().query_row<ValidationResult>(
      "SELECT vr.id, vr.photo_id, vr.job_id, vr.phase, vr.validation_status, vr.confidence, vr.issues, "
      "vr.ai_notes,\n"
      "vr.validated_at, vr.validated_by, vr.requires_resubmission\n"
      "FROM validation_results vr\n"
      "JOIN media_files mf ON mf.id = vr.photo_id AND mf.tenant_id = ?2\n"
      "WHERE vr.photo_id = ?1",
      {photo_id, tenant_id}, [&json](const sqlite::Row& row) -> core::Result<ValidationResult> {
        ValidationResult v;
        std::string issues;
        // Fields are filled by position from column 0, so this list must match the SELECT one for
        // one: issues is the seventh in both, at index 6. Each variable's type picks its reader,
        // so making a field optional also changes whether NULL is accepted.
        TRY(row.read(v.id, v.photo_id, v.job_id, v.phase, v.validation_status, v.confidence, issues, v.ai_notes,
                     v.validated_at, v.validated_by, v.requires_resubmission));
        v.issues = json.read(issues).value_or(std::vector<std::string>{});
        return v;
      });
}

core::Result<void> insert_validation_result(Database& db, std::string_view tenant_id,
                                            const ValidationResult& v, const TextListJson& json) {
  auto& connection = db.connection();
  auto held =
      connection.query_row<bool>("SELECT EXISTS(SELECT 1 FROM media_files WHERE id = ?1 AND tenant_id = ?2)",
                                 {v.photo_id, tenant_id}, [](const sqlite::Row& row) { return row.flag(0); });
  // A failed lookup and a photo that is not held take the same path: a message is printed and the
  // caller sees success, so a batch of pulled validations carries on.
  if (!held || !held->value_or(false)) {
    db.say(fmt::format("⏭️ Skipping validation result {} — photo {} is not in tenant {}", v.id,
                       v.photo_id, tenant_id));
    return {};
  }
  const std::string issues = json.write(v.issues).value_or("");
  // The WHERE leaves a validation of another tenant's photo with the same id untouched.
  auto done = connection.execute(
      "INSERT INTO validation_results (\n"
      "id, photo_id, job_id, phase, validation_status, confidence,\n"
      "issues, ai_notes, validated_at, validated_by, requires_resubmission, synced_at\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)\n"
      "ON CONFLICT(id) DO UPDATE SET\n"
      "validation_status = ?5, confidence = ?6, issues = ?7, ai_notes = ?8,\n"
      "validated_at = ?9, validated_by = ?10, requires_resubmission = ?11, synced_at = ?12\n"
      "WHERE validation_results.photo_id IN (SELECT id FROM media_files WHERE tenant_id = ?13)",
      {v.id, v.photo_id, v.job_id, v.phase, v.validation_status, v.confidence, issues, v.ai_notes,
       v.validated_at, v.validated_by, v.requires_resubmission, db.now(), tenant_id});
  // The stored row's photo, not the incoming one, is tested by the upsert's WHERE, with the tenant
  // bound last as ?13. When that test blocks the update SQLite reports no error, so this branch
  // sees only real database failures.
  if (!done) return std::unexpected(done.error().context("Failed to upsert validation result"));
  return {};
}

}  // namespace solvaro
