// The stored review records and the workflow, document, subcontractor and
// compliance-photo records as the page receives them, byte for byte.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../written_cases.hpp"
#include "core/json/record.hpp"
#include "solvaro/jobs/admin_task.hpp"
#include "solvaro/jobs/compliance_photo.hpp"
#include "solvaro/jobs/document.hpp"
#include "solvaro/jobs/subcontractor.hpp"
#include "solvaro/jobs/validation_result.hpp"
#include "solvaro/jobs/workflow_instance.hpp"
#include "solvaro/media/approval_status.hpp"
#include "solvaro/media/quality_status.hpp"

namespace solvaro {
namespace {

using testing::expect_written;

// Writes the variants as one JSON array, so a single comparison checks the words of a whole enum.
// The braces at the call let E be deduced, which needs every variant in the list to be of the same
// enum.
template <class E>
std::string every_word(std::initializer_list<E> variants) {
  return core::json::to_text(std::vector<E>(variants));
}

TEST(ReviewRecords, WordsFollowTheVariantOrder) {
  // Each entry is a label, the text written and the text expected. The variants are listed by
  // hand, so a new one is not checked until it is added to both lists here. Two words swapped in
  // the mapping would show as two array items in the wrong places.
  expect_written({
      {"workflow status",
       every_word({WorkflowStatus::not_started, WorkflowStatus::in_progress, WorkflowStatus::pending_approval,
                   WorkflowStatus::completed, WorkflowStatus::cancelled}),
       R"(["not_started","in_progress","pending_approval","completed","cancelled"])"},
      {"stage status",
       every_word({StageStatus::pending, StageStatus::in_progress, StageStatus::awaiting_approval,
                   StageStatus::approved, StageStatus::rejected}),
       R"(["pending","in_progress","awaiting_approval","approved","rejected"])"},
      {"document type",
       every_word({DocumentType::public_liability_insurance, DocumentType::employers_liability_insurance,
                   DocumentType::certification, DocumentType::license, DocumentType::training,
                   DocumentType::other}),
       R"(["public_liability_insurance","employers_liability_insurance","certification","license",)"
       R"("training","other"])"},
      {"document status",
       every_word({DocumentStatus::pending, DocumentStatus::approved, DocumentStatus::rejected,
                   DocumentStatus::expired}),
       R"(["pending","approved","rejected","expired"])"},
      {"photo phase",
       every_word({PhotoPhase::pre_install, PhotoPhase::mid_install, PhotoPhase::post_install}),
       R"(["pre_install","mid_install","post_install"])"},
      {"approval status",
       every_word({ApprovalStatus::pending, ApprovalStatus::approved, ApprovalStatus::rejected,
                   ApprovalStatus::suspended}),
       R"(["pending","approved","rejected","suspended"])"},
      {"quality status",
       every_word({QualityStatus::pending, QualityStatus::analyzing, QualityStatus::approved,
                   QualityStatus::rejected, QualityStatus::needs_review}),
       R"(["pending","analyzing","approved","rejected","needs_review"])"},
  });
}

TEST(ReviewRecords, ValidationsAndAdminTasksWriteEveryMemberInOrder) {
  // Every member is set, so none can be missed by the comparison. 0.875 is seven eighths, which a
  // double holds exactly, and the quoted word in the second issue shows that quotes are escaped on
  // writing. Designated initialisers must follow the order of declaration, so moving a member in
  // the struct means moving it here too.
  ValidationResult validation{.id = "v1",
                              .photo_id = "p1",
                              .job_id = "j1",
                              .phase = "pre_install",
                              .validation_status = "rejected",
                              .confidence = 0.875,
                              .issues = {"blurred", "no \"label\""},
                              .ai_notes = "Retake",
                              .validated_at = "at",
                              .validated_by = "ai",
                              .requires_resubmission = true};
  ValidationResult not_a_number = validation;
  // JSON has no way to write NaN, so the confidence must come out as null and not as a bare word
  // that would make the whole record unreadable.
  not_a_number.confidence = std::numeric_limits<double>::quiet_NaN();
  // An emptied list and an unset text are written differently: the issues become [] and the notes
  // become null. A page that reads the record can therefore loop over the issues without first
  // testing for null.
  not_a_number.issues.clear();
  not_a_number.ai_notes.reset();
  not_a_number.requires_resubmission = false;
  // Copied from the changed record and not from the first, so it shares the empty issues and null
  // notes, and both can be compared against the same ending.
  ValidationResult infinite = not_a_number;
  infinite.confidence = -std::numeric_limits<double>::infinity();
  AdminTask task{.id = "t1",
                 .task_type = "photo_review",
                 .job_id = "j1",
                 .photo_id = "p1",
                 .title = "Check",
                 .description = "Look again",
                 .priority = "high",
                 .status = "pending",
                 .created_at = "c",
                 .due_date = "d"};
  // Leaves out the job, photo, description and due date, which are then written as null. The title
  // and status are set to empty text and must stay "", so empty and absent remain distinct.
  AdminTask bare{
      .id = "t2", .task_type = "resubmit", .title = "", .priority = "low", .status = "", .created_at = "c"};
  // Everything after the confidence in the two records that have no usable number. It starts at
  // the issues, so the comma before it belongs to the piece that writes the confidence.
  constexpr const char* kTail =
      R"("issues":[],"ai_notes":null,"validated_at":"at","validated_by":"ai","requires_resubmission":false})";
  // The part all three validations share. It stops just before the confidence, the first member in
  // which they differ.
  constexpr const char* kHead =
      R"({"id":"v1","photo_id":"p1","job_id":"j1","phase":"pre_install","validation_status":"rejected",)";
  // kHead is a plain character pointer, so it is made a std::string before anything is joined to
  // it with +. The two tasks are written as one array, which also checks the brackets and the
  // comma between records.
  expect_written({
      {"validation", core::json::to_text(validation),
       std::string(kHead) + R"("confidence":0.875,"issues":["blurred","no \"label\""],"ai_notes":"Retake",)"
                            R"("validated_at":"at","validated_by":"ai","requires_resubmission":true})"},
      {"validation whose confidence is not a number", core::json::to_text(not_a_number),
       std::string(kHead) + R"("confidence":null,)" + kTail},
      {"validation whose confidence is infinite", core::json::to_text(infinite),
       std::string(kHead) + R"("confidence":null,)" + kTail},
      {"admin task", core::json::to_text(std::vector<AdminTask>{task, bare}),
       R"([{"id":"t1","task_type":"photo_review","job_id":"j1","photo_id":"p1","title":"Check",)"
       R"("description":"Look again","priority":"high","status":"pending","created_at":"c","due_date":"d"},)"
       R"({"id":"t2","task_type":"resubmit","job_id":null,"photo_id":null,"title":"","description":null,)"
       R"("priority":"low","status":"","created_at":"c","due_date":null}])"},
  });
}

TEST(ReviewRecords, WorkflowDocumentSubcontractorAndPhotoWriteTheirKeysInOrder) {
  // The stage leaves out its description and approval members and the workflow its completion
  // time. The expected text has null for each of them, inside the nested object as well as outside
  // it.
  WorkflowInstance running{.id = "w1",
                           .tenant_id = "acme",
                           .job_id = "j1",
                           .definition_id = "solar-standard",
                           .current_stage = "s1",
                           .status = WorkflowStatus::pending_approval,
                           .stages = {{.id = "s1",
                                       .name = "Roof",
                                       .status = StageStatus::awaiting_approval,
                                       .required_photos = 4,
                                       .uploaded_photos = 3}},
                           .started_at = "2026-12-01T08:00:00+00:00"};
  // Shows the opposite cases from the record it is copied from: an empty stage list written as [],
  // and a completion time written as text where the first has null.
  WorkflowInstance empty = running;
  empty.stages.clear();
  empty.status = WorkflowStatus::completed;
  empty.completed_at = "2026-12-02T08:00:00+00:00";
  // The confidence is NaN here, so that writing the analysis by itself shows null. The empty list
  // of compliance flags must still appear, as [].
  PhotoAnalysis analysis{.scene_description = "A roof",
                         .detected_objects = {"panel"},
                         .suggested_subject = "array",
                         .confidence = std::numeric_limits<double>::quiet_NaN(),
                         .compliance_flags = {},
                         .analyzed_at = "t",
                         .model = "m"};
  // The file size is above 4,294,967,295, the most an unsigned 32-bit number can hold, so it comes
  // out whole only if it is kept in a wider type and written without an exponent. The download
  // address and the analysis are left unset and are written as null.
  CompliancePhoto photo{.id = "p1",
                        .tenant_id = "acme",
                        .job_id = "j1",
                        .phase = PhotoPhase::mid_install,
                        .uploaded_by = "u1",
                        .uploaded_at = "t",
                        .storage_path = "acme/p1.jpg",
                        .original_filename = "IMG_1.jpg",
                        .file_size_bytes = 5'000'000'000,
                        .mime_type = "image/jpeg",
                        .quality_status = QualityStatus::needs_review,
                        .quality_issues = {"blurred"}};
  CompliancePhoto analysed = photo;
  // The photo gets its own copy of the analysis. Changing the confidence to 0.5 in that copy
  // leaves the original at NaN, and the last case below relies on this.
  analysed.ai_metadata = analysis;
  analysed.ai_metadata->confidence = 0.5;
  // Ends right after the colon of the last key, so a case supplies only the value and the closing
  // brace: null and one brace for the photo without an analysis, or the nested object and then the
  // brace that closes the photo.
  constexpr const char* kPhotoHead =
      R"({"id":"p1","tenant_id":"acme","job_id":"j1","phase":"mid_install","uploaded_by":"u1",)"
      R"("uploaded_at":"t","storage_path":"acme/p1.jpg","download_url":null,"original_filename":"IMG_1.jpg",)"
      R"("file_size_bytes":5000000000,"mime_type":"image/jpeg","quality_status":"needs_review",)"
      R"("quality_issues":["blurred"],"ai_metadata":)";
  // The comparison is on exact text, so a change in key order, spacing or null handling fails even
  // where the JSON would mean the same. The subcontractor's trades are given with ev_charger
  // before heat_pump and must come out in that order, so the list is neither sorted nor put in the
  // order of the enum. The analysis is written both inside a photo and alone, with 0.5 and with
  // null as its confidence.
  expect_written({
      {"workflow with a stage", core::json::to_text(running),
       R"({"id":"w1","tenant_id":"acme","job_id":"j1","definition_id":"solar-standard","current_stage":"s1",)"
       R"("status":"pending_approval","stages":[{"id":"s1","name":"Roof","description":null,)"
       R"("status":"awaiting_approval","required_photos":4,"uploaded_photos":3,"approved_by":null,)"
       R"("approved_at":null}],"started_at":"2026-12-01T08:00:00+00:00","completed_at":null})"},
      {"workflow without stages", core::json::to_text(empty),
       R"({"id":"w1","tenant_id":"acme","job_id":"j1","definition_id":"solar-standard","current_stage":"s1",)"
       R"("status":"completed","stages":[],"started_at":"2026-12-01T08:00:00+00:00",)"
       R"("completed_at":"2026-12-02T08:00:00+00:00"})"},
      {"document",
       core::json::to_text(Document{.id = "d1",
                                    .tenant_id = "acme",
                                    .owner_id = "u1",
                                    .document_type = DocumentType::employers_liability_insurance,
                                    .title = "EL cover",
                                    .storage_path = "acme/d1.pdf",
                                    .status = DocumentStatus::expired,
                                    .expiry_date = "2026-01-01",
                                    .uploaded_at = "t"}),
       R"({"id":"d1","tenant_id":"acme","owner_id":"u1","document_type":"employers_liability_insurance",)"
       R"("title":"EL cover","storage_path":"acme/d1.pdf","download_url":null,"status":"expired",)"
       R"("expiry_date":"2026-01-01","uploaded_at":"t","reviewed_by":null,"reviewed_at":null})"},
      {"subcontractor",
       core::json::to_text(Subcontractor{
           .id = "s1",
           .tenant_id = "acme",
           .user_id = "u2",
           .email = "bo@sparks.test",
           .first_name = "Bo",
           .last_name = "Sparks",
           .phone = "0123",
           .trade_types = {jobs::InstallationType::ev_charger, jobs::InstallationType::heat_pump},
           .approval_status = ApprovalStatus::suspended,
           .created_at = "c",
           .updated_at = "u"}),
       R"({"id":"s1","tenant_id":"acme","user_id":"u2","email":"bo@sparks.test","first_name":"Bo",)"
       R"("last_name":"Sparks","company":null,"phone":"0123","trade_types":["ev_charger","heat_pump"],)"
       R"("approval_status":"suspended","created_at":"c","updated_at":"u"})"},
      {"photo not analysed", core::json::to_text(photo), std::string(kPhotoHead) + "null}"},
      {"photo analysed", core::json::to_text(analysed),
       std::string(kPhotoHead) +
           R"({"scene_description":"A roof","detected_objects":["panel"],"suggested_subject":"array",)"
           R"("confidence":0.5,"compliance_flags":[],"analyzed_at":"t","model":"m"}})"},
      {"analysis whose confidence is not a number", core::json::to_text(analysis),
       R"({"scene_description":"A roof","detected_objects":["panel"],"suggested_subject":"array",)"
       R"("confidence":null,"compliance_flags":[],"analyzed_at":"t","model":"m"})"},
  });
}

}  // namespace
}  // namespace solvaro
