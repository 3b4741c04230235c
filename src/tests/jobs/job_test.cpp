/*
 * Reads jobs from JSON in object and array form and compares either the job written back as text
 * or the error message, so one string comparison covers both outcomes. The object cases start from
 * a shared set of required members and add or override some, while the array cases cut one list of
 * values to a chosen length. The expected texts fix which fault is reported first, what may be
 * left out in each form, and how the status and type words are read.
 */
#include "solvaro/jobs/job.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.hpp"
#include "core/tests/error_of.hpp"

namespace solvaro::jobs {
namespace {

using core::testing::error_of;

// The nine members without which a job is refused. The braces are left off so that with() can add
// more members before closing the object.
constexpr const char* kRequired =
    R"("id":"j1","tenant_id":"t1","address":"1 High St","postcode":"AB1 2CD","customer_name":"Ann",)"
    R"("installation_type":"solar","status":"pending","created_at":"2024-01-01","updated_at":"2024-01-02")";

// The text must be valid JSON, because the parsed value is used without a check; these tests are
// about turning that value into a job. The "ok " in front keeps a written job apart from an error
// message.
std::string read_job(const std::string& text) {
  auto job = core::json::from_value<Job>(*core::json::parse_payload(text));
  return job ? "ok " + core::json::to_text(*job) : job.error().message;
}

// A member added here may repeat a required key. The later value then counts, which is how the
// cases below replace a good status with a bad one.
std::string with(const std::string& members) {
  return "{" + std::string(kRequired) + "," + members + "}";
}

// The first n fields of a job in array form, optional ones null.
std::string first_fields(int n) {
  // The order is that of the fields in the written job: place 7 is the latitude, 12 the customer
  // name, 16 the installation type. A job has 28 fields, and the 29th value is there to make an
  // array too long. n must not go above 29.
  const char* values[] = {R"("j1")",
                          R"("t1")",
                          R"("1 High St")",
                          R"("AB1 2CD")",
                          "null",
                          "null",
                          "51",
                          "-1",
                          "null",
                          "null",
                          "null",
                          R"("Ann")",
                          "null",
                          "null",
                          "null",
                          R"("insulation")",
                          R"("approved")",
                          "null",
                          "null",
                          "null",
                          R"("c")",
                          R"("u")",
                          "null",
                          "null",
                          "null",
                          "null",
                          "null",
                          "null",
                          "null"};
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::string(values[i]);
  return out + "]";
}

// Absent optional fields are written as null and not dropped, so the reader of the output finds
// the same 28 keys for any job.
TEST(Job, ObjectFormWithOnlyTheRequiredKeysLeavesTheRestNone) {
  EXPECT_EQ(
      read_job(std::string("{") + kRequired + "}"),
      R"(ok {"id":"j1","tenant_id":"t1","address":"1 High St","postcode":"AB1 2CD","property_address":null,)"
      R"("property_postcode":null,"property_lat":null,"property_long":null,"template_id":null,)"
      R"("current_phase":null,"tracking_number":null,"customer_name":"Ann","customer_email":null,)"
      R"("customer_phone":null,"customer_id":null,"installation_type":"solar","status":"pending",)"
      R"("priority":null,"assigned_subcontractor_id":null,"assigned_to":null,"created_at":"2024-01-01",)"
      R"("updated_at":"2024-01-02","scheduled_date":null,"completed_at":null,"title":null,)"
      R"("description":null,"notes":null,"workflow_id":null})");
}

struct Case {
  std::string input;
  std::string expected;
};

class JobFailures : public testing::TestWithParam<Case> {};

TEST_P(JobFailures, NameTheFirstFault) {
  EXPECT_EQ(read_job(GetParam().input), GetParam().expected);
}

// A wrong value is reported before missing fields, and missing fields in field order. Arrays cut
// after 4 or 11 values both fail at 11, the customer name counted from zero, since places 4 to 10
// may be absent. One cut after 12 fails at 12, the customer email, although the object form lets
// that key be left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailures,
    testing::Values(
        Case{R"({"tenant_id":"t"})", "missing field `id`"},
        Case{R"({"id":"j","tenant_id":"t","address":"a","postcode":"p","customer_name":"c",)"
             R"("installation_type":"solar","status":"pending","created_at":"c"})",
             "missing field `updated_at`"},
        Case{R"({"address":5,"status":"nope"})", "invalid type: integer `5`, expected a string"},
        Case{with(R"("property_lat":"51")"), "invalid type: string \"51\", expected f64"},
        Case{with(R"("assigned_to":[7])"), "invalid type: integer `7`, expected a string"},
        Case{with(R"("assigned_to":"ann")"), "invalid type: string \"ann\", expected a sequence"},
        Case{
            with(R"("status":"Approved")"),
            "unknown variant `Approved`, expected one of `pending`, `scheduled`, `in_progress`, `completed`, "
            "`on_hold`, `cancelled`, `draft`, `pending_review`, `approved`"},
        Case{with(R"("status":{"approved":1})"), "invalid type: integer `1`, expected unit"},
        Case{with(R"("status":{})"), "invalid value: map, expected map with a single key"},
        Case{with(R"("status":{"draft":null,"approved":null})"),
             "invalid value: map, expected map with a single key"},
        Case{with(R"("status":null)"), "invalid type: null, expected string or map"},
        Case{with(R"("installation_type":"Solar")"),
             "unknown variant `Solar`, expected one of `solar`, `heat_pump`, `hybrid_heat_pump`, "
             "`electric_storage_heater`, `dmev`, `ventilation`, `insulation`, `loft_insulation`, "
             "`ev_charger`, "
             "`air_conditioning`"},
        Case{R"("job")", "invalid type: string \"job\", expected struct Job"},
        Case{first_fields(4), "invalid length 11, expected struct Job with 28 elements"},
        Case{first_fields(11), "invalid length 11, expected struct Job with 28 elements"},
        Case{first_fields(12), "invalid length 12, expected struct Job with 28 elements"},
        Case{first_fields(29), "invalid length 29, expected fewer elements in array"}));

TEST(Job, ArrayFormReadsLikeTheObjectForm) {
  auto from_array = read_job(first_fields(28));
  EXPECT_EQ(from_array,
            read_job(with(R"("installation_type":"loft_insulation","status":"approved",)"
                          R"("property_lat":51,"property_long":-1,"created_at":"c","updated_at":"u")")));
  // Two reads that failed with the same message would also be equal, so these checks make sure a
  // job was read. They also show that the whole numbers 51 and -1 are written as 51.0 and -1.0.
  EXPECT_NE(from_array.find(R"("property_lat":51.0,"property_long":-1.0)"), std::string::npos) << from_array;
  EXPECT_NE(from_array.find(R"("installation_type":"loft_insulation","status":"approved")"),
            std::string::npos);
}

TEST(Job, StatusAndTypeWordsFromBareText) {
  // Firestore gives bare words; the reader puts them between quotes.
  EXPECT_EQ(core::json::from_text<JobStatus>("\"on_hold\""), JobStatus::on_hold);
  // "insulation" is accepted as a second word for loft_insulation. It is not kept: a job read with
  // it is written back as "loft_insulation".
  EXPECT_EQ(core::json::from_text<InstallationType>("\"insulation\""), InstallationType::loft_insulation);
  // Reading from text adds the position to the message, which reading from a parsed value does
  // not. Column 9 is the closing quote: seven characters and two quotes.
  EXPECT_EQ(error_of(core::json::from_text<JobStatus>("\"on hold\"")),
            "unknown variant `on hold`, expected one of `pending`, `scheduled`, `in_progress`, `completed`, "
            "`on_hold`, `cancelled`, `draft`, `pending_review`, `approved` at line 1 column 9");
  // A quote inside the bare text ends the JSON string after "on" and leaves hold" behind it, so
  // the read must fail.
  EXPECT_FALSE(core::json::from_text<JobStatus>("\"on\"hold\""));
}

}  // namespace
}  // namespace solvaro::jobs
