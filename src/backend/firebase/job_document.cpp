/*
 * Maps a Firestore job document to a Job and back. Reading tries the keys of each fact in a fixed
 * order and falls back on a default, so a document without "fields" is the one failure. The steps
 * depend on each other: address and postcode are settled first because the property_ texts fall
 * back on them. Writing uses one snake_case key per member, so a job read from camelCase keys is
 * written under different names.
 */
#include "solvaro/backend/firebase/job_document.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/reader.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/firestore_value.hpp"

namespace solvaro::backend::firebase {

using core::json::Object;
using core::json::Value;

namespace {

using Text = std::optional<std::string_view>;

// The first source that holds a text wins.
Text first_text(const Value& fields, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    // A key that is present but yields no text does not end the search; the next key is still
    // tried.
    if (Text text = firestore_text_field(fields, key)) return text;
  }
  return std::nullopt;
}

// Searches as first_text does, but a field counts only when firestore_time_field accepts it.
Text first_time(const Value& fields, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (Text text = firestore_time_field(fields, key)) return text;
  }
  return std::nullopt;
}

std::string now_text(const core::Clock& clock) { return core::format_rfc3339(clock.now()); }

// The first element of the "services" list, when the list has one.
Text first_service(const Value& fields) {
  const Value* services = firestore_field(fields, "services");
  // Each step passes a null along, so a missing field, a field of another kind and an array
  // without "values" all end at the one check below.
  const Value* array = services == nullptr ? nullptr : services->find("arrayValue");
  const Value* values = array == nullptr ? nullptr : array->find("values");
  if (values == nullptr || !values->is_array() || values->as_array().empty()) return std::nullopt;
  // Only the first element is considered. If it holds no string, later elements are not tried.
  const Value* text = values->as_array().front().find("stringValue");
  if (text == nullptr || !text->is_string()) return std::nullopt;
  // The view points into the document, so it may be used only while the document lives.
  return std::string_view(text->as_string());
}

// A stored word as a JSON string literal would read: its escapes decoded.
// A word that does not read names no variant.
template <class E>
std::optional<E> word_of(std::string_view text) {
  // The null pointer carries nothing but a type, which selects the word table of E.
  constexpr auto words = json_words(static_cast<const E*>(nullptr));
  // Without a backslash there is nothing to decode, so the word is looked up as stored and no
  // parse is needed.
  if (text.find('\\') == std::string_view::npos) {
    if (const auto* entry = words.find(text)) return entry->variant;
    return std::nullopt;
  }
  std::string literal;
  literal.reserve(text.size() + 2);
  literal.append(1, '"').append(text).append(1, '"');
  auto decoded = core::json::parse(literal);
  if (!decoded || !decoded->is_string()) return std::nullopt;
  if (const auto* entry = words.find(decoded->as_string())) return entry->variant;
  return std::nullopt;
}

Value text_or_null(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return write_firestore_text(*text);
}

}  // namespace

core::Result<jobs::Job> job_from_firestore_document(const Value& document, const core::Clock& clock) {
  const Value* found = document.find("fields");
  if (found == nullptr) return core::fail("Missing fields in document");
  const Value& fields = *found;

  jobs::Job job;
  Text id = firestore_text_field(fields, "id");
  // The document's own "id" text goes first; the id taken from the document itself is used only
  // without it, and "unknown" only without both.
  if (!id) id = firestore_document_id(document);
  job.id = owned_text_or(id, "unknown");
  job.tenant_id = owned_text_or(first_text(fields, {"tenantId", "tenant_id"}), "morvel-direct");

  Text address = first_text(fields, {"propertyAddress", "address"});
  // The nested map is consulted only when neither top-level key gave a text. The postcode below
  // follows the same pattern.
  if (!address) address = firestore_nested_text_field(fields, "location", "address");
  job.address = owned_text_or(address, "No address");
  Text postcode = firestore_text_field(fields, "postcode");
  if (!postcode) postcode = firestore_nested_text_field(fields, "location", "postcode");
  job.postcode = owned_text_or(postcode, "");

  job.property_lat = firestore_number_field(fields, "property_lat");
  job.property_long = firestore_number_field(fields, "property_long");
  job.template_id = owned_text(firestore_text_field(fields, "template_id"));
  job.current_phase = owned_text(firestore_text_field(fields, "current_phase"));
  job.tracking_number = owned_text(first_text(fields, {"trackingNumber", "tracking_number"}));
  // The title is the last source of a customer name, so a document holding only the title "Roof
  // survey" gives that text as both customer_name and title.
  job.customer_name = owned_text_or(first_text(fields, {"customerName", "customer_name", "title"}), "Unknown");
  job.customer_email = owned_text(first_text(fields, {"customerEmail", "customer_email"}));
  job.customer_phone = owned_text(first_text(fields, {"customerPhone", "customer_phone"}));
  job.customer_id = owned_text(first_text(fields, {"customerId", "customer_id"}));

  Text installation = firestore_text_field(fields, "installation_type");
  if (!installation) installation = first_service(fields);
  // A missing word and a word that names no variant both end as solar.
  job.installation_type = installation ? word_of<jobs::InstallationType>(*installation).value_or(jobs::InstallationType::solar)
                                       : jobs::InstallationType::solar;
  const Text status = firestore_text_field(fields, "status");
  // Missing and unrecognised differ here: no status text gives pending, while a text that names no
  // variant gives scheduled.
  job.status = status ? word_of<jobs::JobStatus>(*status).value_or(jobs::JobStatus::scheduled) : jobs::JobStatus::pending;

  job.priority = owned_text(firestore_text_field(fields, "priority"));
  job.assigned_subcontractor_id =
      owned_text(first_text(fields, {"assignedSubcontractorId", "assignedTo", "assigned_subcontractor_id"}));
  // The key "assignedTo" is read twice: as a text it may supply the subcontractor id above, and as
  // a list it fills this field.
  job.assigned_to = firestore_text_list_field(fields, "assignedTo");

  // Each default stamp reads the clock on its own.
  const Text created = first_time(fields, {"createdAt", "created_at"});
  job.created_at = created ? std::string(*created) : now_text(clock);
  const Text updated = first_time(fields, {"updatedAt", "updated_at"});
  job.updated_at = updated ? std::string(*updated) : now_text(clock);
  job.scheduled_date = owned_text(first_time(fields, {"scheduledDate", "scheduled_date"}));
  job.completed_at = owned_text(first_time(fields, {"completedAt", "completedDate", "completed_at"}));

  job.title = owned_text(firestore_text_field(fields, "title"));
  job.description = owned_text(firestore_text_field(fields, "description"));
  // With a description but no notes, the same text lands in both fields, and
  // job_to_firestore_fields then writes it under "notes".
  job.notes = owned_text(first_text(fields, {"notes", "description"}));
  job.workflow_id = owned_text(first_text(fields, {"workflowTemplateId", "workflow_id"}));

  // Filled last, from what was chosen above when the document has no own text.
  job.property_address = owned_text_or(firestore_text_field(fields, "property_address"), job.address);
  job.property_postcode = owned_text_or(firestore_text_field(fields, "property_postcode"), job.postcode);
  return job;
}

// Not a full mirror of the reader: template_id, priority, description and the coordinates, among
// others, are not written, so a job rebuilt from this output lacks them.
Value job_to_firestore_fields(const jobs::Job& job) {
  // These are the same word tables that word_of searches, used in the other direction.
  constexpr auto installation_words = json_words(static_cast<const jobs::InstallationType*>(nullptr));
  constexpr auto status_words = json_words(static_cast<const jobs::JobStatus*>(nullptr));
  // In byte order of the keys.
  return Object{
      {"address", write_firestore_text(job.address)},
      {"assigned_subcontractor_id", text_or_null(job.assigned_subcontractor_id)},
      {"completed_at", text_or_null(job.completed_at)},
      {"created_at", write_firestore_text(job.created_at)},
      {"customer_email", text_or_null(job.customer_email)},
      {"customer_name", write_firestore_text(job.customer_name)},
      {"customer_phone", text_or_null(job.customer_phone)},
      {"id", write_firestore_text(job.id)},
      {"installation_type", write_firestore_text(installation_words.word(job.installation_type))},
      {"notes", text_or_null(job.notes)},
      {"postcode", write_firestore_text(job.postcode)},
      {"scheduled_date", text_or_null(job.scheduled_date)},
      {"status", write_firestore_text(status_words.word(job.status))},
      {"tenant_id", write_firestore_text(job.tenant_id)},
      {"updated_at", write_firestore_text(job.updated_at)},
      {"workflow_id", text_or_null(job.workflow_id)},
  };
}

}  // namespace solvaro::backend::firebase
