// A compliance document a subcontractor files (insurance, certificates,
// training) and its review.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/record.hpp"
#include "core/json/words.hpp"

namespace solvaro {

// The kinds of document on file. The last one, other, is also what a Document starts with, so a
// document whose kind was never set does not pass for an insurance or a certificate.
enum class DocumentType : std::uint8_t {
  public_liability_insurance,
  employers_liability_insurance,
  certification,
  license,
  training,
  other,
};

// Pairs each enumerator with its JSON word. The words are the lasting form: reordering the enum
// leaves them unchanged, but a new kind must be added in both places.
constexpr auto json_words(const DocumentType*) {
  return core::json::word_table<DocumentType>({
      {DocumentType::public_liability_insurance, "public_liability_insurance"},
      {DocumentType::employers_liability_insurance, "employers_liability_insurance"},
      {DocumentType::certification, "certification"},
      {DocumentType::license, "license"},
      {DocumentType::training, "training"},
      {DocumentType::other, "other"},
  });
}

// Where the review stands. Expired is a stored state like the others, not one computed from the
// date when asked.
enum class DocumentStatus : std::uint8_t { pending, approved, rejected, expired };

constexpr auto json_words(const DocumentStatus*) {
  return core::json::word_table<DocumentStatus>({
      {DocumentStatus::pending, "pending"},
      {DocumentStatus::approved, "approved"},
      {DocumentStatus::rejected, "rejected"},
      {DocumentStatus::expired, "expired"},
  });
}

// One filed document with its review outcome. The type only holds values: it does not check that
// status, expiry date and review fields agree, so code that changes one must update the others.
struct Document {
  std::string id;
  std::string tenant_id;
  std::string owner_id;
  DocumentType document_type = DocumentType::other;
  std::string title;
  std::string storage_path;
  std::optional<std::string> download_url;
  DocumentStatus status = DocumentStatus::pending;
  // Plain text, absent when the document has no expiry date. A date in the past does not by itself
  // turn status to expired.
  std::optional<std::string> expiry_date;
  std::string uploaded_at;
  std::optional<std::string> reviewed_by;  // none until reviewed
  // Separate from reviewed_by, so the type allows one without the other; a writer recording a
  // review has to set both.
  std::optional<std::string> reviewed_at;
  friend bool operator==(const Document&, const Document&) = default;
};

// Chosen by the pointer's type; the argument's value is not used. The enum members go through the
// word tables above, so those must be declared for this record to work.
constexpr auto json_record(const Document*) {
  using core::json::field;
  using T = Document;
  return core::json::record<T>("Document", field("id", &T::id), field("tenant_id", &T::tenant_id),
                               field("owner_id", &T::owner_id), field("document_type", &T::document_type),
                               field("title", &T::title), field("storage_path", &T::storage_path),
                               field("download_url", &T::download_url), field("status", &T::status),
                               field("expiry_date", &T::expiry_date), field("uploaded_at", &T::uploaded_at),
                               field("reviewed_by", &T::reviewed_by), field("reviewed_at", &T::reviewed_at));
}

}  // namespace solvaro
