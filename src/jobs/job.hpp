// One installation job as the back ends deliver it (a Cloudflare row is read
// straight into one). Read from parsed values in object or array form: nine
// fields are required, seven optional ones need their array position (null
// allowed), and twelve optional ones may also be left off the array's end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "solvaro/jobs/installation_type.hpp"
#include "solvaro/jobs/job_status.hpp"

namespace solvaro::jobs {

// Holds a job as plain values. The initial solar and pending are only starting values until a
// reader fills them in, since both fields are required on input. No equality operator is declared,
// so jobs cannot be compared with ==.
struct Job {
  std::string id;
  std::string tenant_id;
  std::string address;
  std::string postcode;
  // Separate from the required address above; nothing here copies one into the other when this is
  // absent.
  std::optional<std::string> property_address;
  std::optional<std::string> property_postcode;
  // Latitude and longitude are optional one by one, so code that wants a position must check both.
  std::optional<double> property_lat;
  std::optional<double> property_long;
  std::optional<std::string> template_id;
  std::optional<std::string> current_phase;
  std::optional<std::string> tracking_number;
  std::string customer_name;
  std::optional<std::string> customer_email;
  std::optional<std::string> customer_phone;
  std::optional<std::string> customer_id;
  // Input spelled "insulation" arrives as loft_insulation and is written back under that newer
  // word, so reading and rewriting a job can change its text.
  InstallationType installation_type = InstallationType::solar;
  JobStatus status = JobStatus::pending;
  std::optional<std::string> priority;
  std::optional<std::string> assigned_subcontractor_id;
  // Absent and an empty list are different values: the first says nothing about assignment, the
  // second names nobody.
  std::optional<std::vector<std::string>> assigned_to;
  // Times are kept as the text received; this type neither parses them nor checks their order.
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> scheduled_date;
  std::optional<std::string> completed_at;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> notes;
  std::optional<std::string> workflow_id;
};

// The order of the fields is the contract for the array form: counting from 0, customer_name is
// element 11 and workflow_id element 27. Inserting or moving a field shifts every later one and
// misreads arrays written in the old order.
constexpr auto json_record(const Job*) {
  using core::json::field;
  // The optional members without defaulted() are customer_email, customer_phone,
  // assigned_subcontractor_id, scheduled_date, completed_at, notes and workflow_id; these are the
  // ones whose array position must be present, with null for no value. Dropping defaulted() from
  // another member would make input that omits it stop being accepted.
  return core::json::record<Job>(
      "Job", field("id", &Job::id), field("tenant_id", &Job::tenant_id), field("address", &Job::address),
      field("postcode", &Job::postcode), field("property_address", &Job::property_address).defaulted(),
      field("property_postcode", &Job::property_postcode).defaulted(),
      field("property_lat", &Job::property_lat).defaulted(),
      field("property_long", &Job::property_long).defaulted(),
      field("template_id", &Job::template_id).defaulted(),
      field("current_phase", &Job::current_phase).defaulted(),
      field("tracking_number", &Job::tracking_number).defaulted(),
      field("customer_name", &Job::customer_name), field("customer_email", &Job::customer_email),
      field("customer_phone", &Job::customer_phone), field("customer_id", &Job::customer_id).defaulted(),
      field("installation_type", &Job::installation_type), field("status", &Job::status),
      field("priority", &Job::priority).defaulted(),
      field("assigned_subcontractor_id", &Job::assigned_subcontractor_id),
      field("assigned_to", &Job::assigned_to).defaulted(), field("created_at", &Job::created_at),
      field("updated_at", &Job::updated_at), field("scheduled_date", &Job::scheduled_date),
      field("completed_at", &Job::completed_at), field("title", &Job::title).defaulted(),
      field("description", &Job::description).defaulted(), field("notes", &Job::notes),
      field("workflow_id", &Job::workflow_id));
}

}  // namespace solvaro::jobs
