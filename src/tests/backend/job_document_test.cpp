/*
 * Checks the mapping between Firestore documents and jobs. Reading goes through read_text, which
 * parses a document, maps it with a stepping clock and returns either the job's JSON text or the
 * error message, so one string comparison covers both outcomes. Exact comparisons pin the defaults
 * and the written form, and substring checks pin which source wins for a field. The last test
 * joins the two directions: it writes a job, wraps the fields in a document and reads them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/backend/firebase/job_document.hpp"

namespace solvaro::backend::firebase {
namespace {

using ::testing::HasSubstr;

const core::Timestamp kNow{1741341600, 500'000'000};  // 2025-03-07T10:00:00.500Z

// Each call one second later than the last, so two stamps can be told apart.
class StepClock final : public core::Clock {
 public:
  // The first call returns kNow itself and the second kNow plus one second, because the counter
  // rises after it is read.
  [[nodiscard]] core::Timestamp now() const override { return {kNow.seconds + calls_++, kNow.nanos}; }

 private:
  // Mutable because now() is const yet has to count its calls.
  mutable std::int64_t calls_ = 0;
};

// Each call starts a new clock, so the first stamp a document needs is 10:00:00.500 whatever ran
// before it.
std::string read_text(std::string_view document) {
  auto parsed = core::json::parse(document);
  EXPECT_TRUE(parsed) << document;
  StepClock clock;
  auto job = job_from_firestore_document(*parsed, clock);
  return job ? core::json::to_text(*job) : job.error().message;
}

// The fields argument is the inside of the object, without its braces, so "" gives an empty
// "fields" object. Both arguments are pasted in unescaped and must already be valid JSON text. The
// default name ends in J-42, which becomes the job's id.
std::string doc(std::string_view fields, std::string_view name = "projects/p/databases/(default)/documents/jobs/J-42") {
  return R"({"name":")" + std::string(name) + R"(","fields":{)" + std::string(fields) + "}}";
}

TEST(JobFromFirestoreDocument, ABareDocumentTakesEveryDefault) {
  // The two stamps are one second apart, which shows that the clock is asked once for created_at
  // and then again for updated_at. The property copies repeat the defaulted address and postcode.
  // Comparing the whole text also fixes the order of the job's members, on which the adjacent
  // pairs in later tests rely.
  EXPECT_EQ(read_text(doc("")),
            R"({"id":"J-42","tenant_id":"morvel-direct","address":"No address","postcode":"",)"
            R"("property_address":"No address","property_postcode":"","property_lat":null,"property_long":null,)"
            R"("template_id":null,"current_phase":null,"tracking_number":null,"customer_name":"Unknown",)"
            R"("customer_email":null,"customer_phone":null,"customer_id":null,"installation_type":"solar",)"
            R"("status":"pending","priority":null,"assigned_subcontractor_id":null,"assigned_to":null,)"
            R"("created_at":"2025-03-07T10:00:00.500+00:00","updated_at":"2025-03-07T10:00:01.500+00:00",)"
            R"("scheduled_date":null,"completed_at":null,"title":null,"description":null,"notes":null,)"
            R"("workflow_id":null})");
}

TEST(JobFromFirestoreDocument, ADocumentWithoutFieldsFails) {
  // It is the absence of a "fields" member that fails, whether the document is an object without
  // one, an array or null.
  for (const char* document : {R"({"name":"jobs/j1"})", "[]", "null", R"({"fields_":{}})"}) {
    EXPECT_EQ(read_text(document), "Missing fields in document") << document;
  }
  // Fields that are no object only leave every lookup empty.
  EXPECT_THAT(read_text(R"({"name":"jobs/j1","fields":[1,2]})"), HasSubstr(R"("id":"j1","tenant_id":"morvel-direct")"));
}

struct SourceCase {
  std::string document;
  // Each entry is looked for as it stands, so one that spans several members also requires them to
  // be neighbours.
  std::vector<std::string> expected;  // members of the job's JSON text
};

TEST(JobFromFirestoreDocument, EachFieldTakesTheFirstSourcePresent) {
  const SourceCase cases[] = {
      // ids: the document's name, replaced by an "id" text; "unknown" when neither.
      {doc(""), {R"("id":"J-42")"}},
      {doc(R"("id":{"stringValue":"mine"})"), {R"("id":"mine")"}},
      {R"({"fields":{}})", {R"("id":"unknown")"}},
      {doc(R"("id":{"integerValue":"7"})", "jobs/"), {R"("id":"")"}},
      // names: camelCase before snake_case before the title.
      {doc(R"("customerName":{"stringValue":"Ann"},"customer_name":{"stringValue":"Bob"})"), {R"("customer_name":"Ann")"}},
      {doc(R"("customerName":{"stringValue":null},"customer_name":{"stringValue":"Bob"})"), {R"("customer_name":"Bob")"}},
      {doc(R"("title":{"stringValue":"Loft job"})"), {R"("customer_name":"Loft job")", R"("title":"Loft job")"}},
      {doc(R"("tenantId":{"stringValue":"t1"},"tenant_id":{"stringValue":"t2"})"), {R"("tenant_id":"t1")"}},
      {doc(R"("tenant_id":{"stringValue":"t2"})"), {R"("tenant_id":"t2")"}},
      // addresses: own texts, then the location map, and the property copies.
      {doc(R"("location":{"mapValue":{"fields":{"address":{"stringValue":"1 High St"},"postcode":{"stringValue":"AB1"}}}})"),
       {R"("address":"1 High St","postcode":"AB1","property_address":"1 High St","property_postcode":"AB1")"}},
      {doc(R"("propertyAddress":{"stringValue":"P"},"address":{"stringValue":"A"},"property_address":{"stringValue":"Q"})"),
       {R"("address":"P")", R"("property_address":"Q")"}},
      {doc(R"("address":{"stringValue":"A"},"property_postcode":{"stringValue":"PC"})"),
       {R"("address":"A","postcode":"","property_address":"A","property_postcode":"PC")"}},
      // words: exact, case counted; escapes read as in a JSON string.
      {doc(R"("status":{"stringValue":"assigned"})"), {R"("status":"scheduled")"}},
      {doc(R"("status":{"stringValue":"In_Progress"})"), {R"("status":"scheduled")"}},
      {doc(R"("status":{"stringValue":"on_hold"})"), {R"("status":"on_hold")"}},
      {doc(R"("status":{"stringValue":"\\u0064raft"})"), {R"("status":"draft")"}},
      {doc(R"("status":{"stringValue":"draft\""})"), {R"("status":"scheduled")"}},
      {doc(R"("status":{"integerValue":"1"})"), {R"("status":"pending")"}},
      {doc(R"("services":{"arrayValue":{"values":[{"stringValue":"heat_pump"},{"stringValue":"dmev"}]}})"),
       {R"("installation_type":"heat_pump")"}},
      {doc(R"("services":{"arrayValue":{"values":[]}})"), {R"("installation_type":"solar")"}},
      {doc(R"("services":{"arrayValue":{"values":[{"integerValue":"1"},{"stringValue":"dmev"}]}})"),
       {R"("installation_type":"solar")"}},
      {doc(R"("installation_type":{"stringValue":"insulation"})"), {R"("installation_type":"loft_insulation")"}},
      {doc(R"("installation_type":{"stringValue":"nuclear"},"services":{"arrayValue":{"values":[{"stringValue":"dmev"}]}})"),
       {R"("installation_type":"solar")"}},
      // "assignedTo" read both as a text and as a list.
      {doc(R"("assignedTo":{"stringValue":"sub-1"})"), {R"("assigned_subcontractor_id":"sub-1","assigned_to":null)"}},
      {doc(R"("assignedTo":{"arrayValue":{"values":[{"stringValue":"a"},{"integerValue":"2"},{"stringValue":"b"}]}})"),
       {R"("assigned_subcontractor_id":null,"assigned_to":["a","b"])"}},
      {doc(R"("assignedTo":{"stringValue":"sub-1"},"assignedSubcontractorId":{"stringValue":"sub-2"})"),
       {R"("assigned_subcontractor_id":"sub-2")"}},
      {doc(R"("assigned_subcontractor_id":{"stringValue":"sub-3"})"), {R"("assigned_subcontractor_id":"sub-3")"}},
      // times: text before timestamp, unchanged.
      {doc(R"("createdAt":{"timestampValue":"2024-05-01T09:25:00.123456Z"})"),
       {R"("created_at":"2024-05-01T09:25:00.123456Z","updated_at":"2025-03-07T10:00:00.500+00:00")"}},
      {doc(R"("updatedAt":{"stringValue":"text","timestampValue":"2024-01-01T00:00:00Z"})"), {R"("updated_at":"text")"}},
      {doc(R"("updatedAt":{"stringValue":1,"timestampValue":"2024-01-01T00:00:00Z"},"updated_at":{"stringValue":"snake"})"),
       {R"("updated_at":"snake")"}},
      {doc(R"("completedDate":{"stringValue":"2024-02-02"},"completed_at":{"stringValue":"later"})"),
       {R"("completed_at":"2024-02-02")"}},
      {doc(R"("scheduled_date":{"timestampValue":"2024-03-03T08:00:00Z"})"), {R"("scheduled_date":"2024-03-03T08:00:00Z")"}},
      // numbers.
      {doc(R"("property_lat":{"doubleValue":51.5},"property_long":{"integerValue":"52"})"),
       {R"("property_lat":51.5,"property_long":52.0)"}},
      {doc(R"("property_lat":{"integerValue":"north"},"property_long":{"integerValue":-1})"),
       {R"("property_lat":null,"property_long":null)"}},
      // the rest, and description filling notes.
      {doc(R"("description":{"stringValue":"D"})"), {R"("description":"D","notes":"D")"}},
      {doc(R"("description":{"stringValue":"D"},"notes":{"stringValue":"N"})"), {R"("description":"D","notes":"N")"}},
      {doc(R"("trackingNumber":{"stringValue":"T1"},"customerPhone":{"stringValue":"07"},"customer_id":{"stringValue":"c9"},)"
           R"("workflow_id":{"stringValue":"w2"},"priority":{"stringValue":"high"},"template_id":{"stringValue":"tp"},)"
           R"("current_phase":{"stringValue":"mid"},"customer_email":{"stringValue":"a@b.c"})"),
       {R"("template_id":"tp","current_phase":"mid","tracking_number":"T1")",
        R"("customer_email":"a@b.c","customer_phone":"07","customer_id":"c9")", R"("priority":"high")",
        R"("workflow_id":"w2")"}},
      {doc(R"("workflowTemplateId":{"stringValue":"w1"},"workflow_id":{"stringValue":"w2"})"), {R"("workflow_id":"w1")"}},
  };
  // The document is printed on a mismatch, since the rows carry no label of their own.
  for (const SourceCase& c : cases) {
    const std::string job = read_text(c.document);
    // Members not listed in a row go unchecked here, so a row proves just the fields it names.
    for (const std::string& member : c.expected) EXPECT_THAT(job, HasSubstr(member)) << c.document;
  }
}

TEST(JobFromFirestoreDocument, OddShapesReadAsNothing) {
  // Wrong kinds everywhere and a deep map: every field takes its default, nothing fails.
  std::string deep = R"({"stringValue":"x"})";
  // Each pass adds three nested objects, so 35 passes and the inner value make 106. The document
  // and its "fields" bring that to 108, below the 128th level at which read_json_reply refuses a
  // body. A higher count has to stay under the parser's limit, or the text would fail before the
  // mapping is reached.
  for (int i = 0; i < 35; ++i) deep = R"({"mapValue":{"fields":{"address":)" + deep + "}}}";
  // Each of these has a plausible outer shape with the wrong kind inside: an array for a field, an
  // object for a text, a text for a list's values, a number for an arrayValue.
  const std::string job = read_text(doc(R"("id":[],"status":{"stringValue":{}},"location":)" + deep +
                                        R"(,"assignedTo":{"arrayValue":{"values":"a"}},"services":{"arrayValue":7})"));
  // The id falls back to the document's name, because an "id" that holds no text does not replace
  // it.
  EXPECT_THAT(job, HasSubstr(R"("id":"J-42","tenant_id":"morvel-direct","address":"No address")"));
  EXPECT_THAT(job, HasSubstr(R"("installation_type":"solar","status":"pending")"));
  EXPECT_THAT(job, HasSubstr(R"("assigned_to":null)"));
}

TEST(JobToFirestoreFields, WritesSixteenTextsInByteOrderWithNullForNone) {
  // A default job already has a type and a status, solar and pending, so those are written as
  // words. Its plain texts are written even when empty, while an optional that is unset becomes a
  // bare null without a stringValue around it.
  jobs::Job bare;
  EXPECT_EQ(core::json::to_text(job_to_firestore_fields(bare)),
            R"({"address":{"stringValue":""},"assigned_subcontractor_id":null,"completed_at":null,)"
            R"("created_at":{"stringValue":""},"customer_email":null,"customer_name":{"stringValue":""},)"
            R"("customer_phone":null,"id":{"stringValue":""},"installation_type":{"stringValue":"solar"},)"
            R"("notes":null,"postcode":{"stringValue":""},"scheduled_date":null,"status":{"stringValue":"pending"},)"
            R"("tenant_id":{"stringValue":""},"updated_at":{"stringValue":""},"workflow_id":null})");

  // Also sets members that are not among the sixteen, such as property_address, property_lat,
  // customer_id, priority, assigned_to, title and description; the exact comparison below fails if
  // one of them starts to be written. Designated initialisers must follow the order of
  // declaration, so reordering the members of Job stops this from compiling.
  jobs::Job full{.id = "j1", .tenant_id = "t1", .address = "1 High St", .postcode = "AB1", .property_address = "P",
                 .property_lat = 51.5, .customer_name = "Ann", .customer_email = "a@b.c", .customer_phone = "07",
                 .customer_id = "c1", .installation_type = jobs::InstallationType::loft_insulation,
                 .status = jobs::JobStatus::pending_review, .priority = "high", .assigned_subcontractor_id = "u1",
                 .assigned_to = std::vector<std::string>{"u1"}, .created_at = "2024-01-01T00:00:00Z",
                 .updated_at = "2024-01-02T00:00:00Z", .scheduled_date = "2024-02-01",
                 .completed_at = "2024-03-01", .title = "T", .description = "D", .notes = "N", .workflow_id = "w1"};
  EXPECT_EQ(core::json::to_text(job_to_firestore_fields(full)),
            R"({"address":{"stringValue":"1 High St"},"assigned_subcontractor_id":{"stringValue":"u1"},)"
            R"("completed_at":{"stringValue":"2024-03-01"},"created_at":{"stringValue":"2024-01-01T00:00:00Z"},)"
            R"("customer_email":{"stringValue":"a@b.c"},"customer_name":{"stringValue":"Ann"},)"
            R"("customer_phone":{"stringValue":"07"},"id":{"stringValue":"j1"},)"
            R"("installation_type":{"stringValue":"loft_insulation"},"notes":{"stringValue":"N"},)"
            R"("postcode":{"stringValue":"AB1"},"scheduled_date":{"stringValue":"2024-02-01"},)"
            R"("status":{"stringValue":"pending_review"},"tenant_id":{"stringValue":"t1"},)"
            R"("updated_at":{"stringValue":"2024-01-02T00:00:00Z"},"workflow_id":{"stringValue":"w1"}})");
}

TEST(JobToFirestoreFields, AWrittenJobReadsBackAsItWas) {
  // Sets only members that survive the trip. A title or a priority, for example, is not written
  // and would come back empty.
  jobs::Job job{.id = "j1", .tenant_id = "t1", .address = "1 High St", .postcode = "AB1", .customer_name = "Ann",
                .customer_email = "a@b.c", .installation_type = jobs::InstallationType::ev_charger,
                .status = jobs::JobStatus::completed, .assigned_subcontractor_id = "u1",
                .created_at = "2024-01-01T00:00:00Z", .updated_at = "2024-01-02T00:00:00Z", .notes = "N"};
  // Built as a value and handed over directly, with no text form in between, so the nulls for
  // unset members reach the reader as nulls and must read as nothing.
  const core::json::Value document = core::json::Object{{"name", "projects/p/databases/(default)/documents/jobs/j1"},
                                                        {"fields", job_to_firestore_fields(job)}};
  // Needed by the signature; both stamps are in the document, so its time must not appear in the
  // result.
  StepClock clock;
  auto read = job_from_firestore_document(document, clock);
  ASSERT_TRUE(read);
  // The property copies are not written, and reading fills them from the address and postcode. The
  // expected job has to take the same values before the comparison, or it would differ by two
  // empty texts.
  job.property_address = job.address;
  job.property_postcode = job.postcode;
  // Compares through the JSON text, so a difference in any member that to_text writes shows up,
  // including those left unset above.
  EXPECT_EQ(core::json::to_text(*read), core::json::to_text(job));
}

}  // namespace
}  // namespace solvaro::backend::firebase
