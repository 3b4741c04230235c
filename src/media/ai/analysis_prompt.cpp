/*
 * Supplies the prompts and JSON schemas that go to the model with a photo. build_analysis_prompt
 * looks up a fixed prompt, reply mode and schema by profile name. The verification prompt and its
 * schema are instead joined from pieces, with a relevance section that is present only on request.
 * Prompt and schema describe the same reply in two places, so a change to one, such as a new issue
 * code or category, has to be carried into the other. The functions keep no state between calls.
 */
#include "solvaro/media/ai/analysis_prompt.hpp"

#include <array>
#include <utility>

#include "core/base/utf8.hpp"

namespace solvaro::media::ai {
namespace {

using namespace std::string_view_literals;

// The three sections correspond to the schema's "scene", "objects" and "quality" members. The
// issue codes are spelled out here because the combined schema accepts any string for them. Boxes
// put y before x and count in thousandths of the image: an xmin of 250 in a picture 2000 pixels
// wide is pixel 500.
constexpr std::string_view kCombinedPrompt = R"~(Analyze this image comprehensively and provide:

1. SCENE DESCRIPTION:
   - A detailed caption describing what's in the image (2-3 sentences)
   - A list of relevant tags for categorization
   - If this is an installation photo, note the type of equipment visible

2. OBJECT DETECTION:
   - Detect all prominent objects in this image
   - For each object provide: label (specific name), confidence score (0.0-1.0), bounding box [ymin, xmin, ymax, xmax] normalized to 0-1000

3. PHOTO QUALITY CHECK:
   - Is the photo quality acceptable for documentation?
   - List any issues from: blurry, too_dark, too_bright, poor_angle, obstructed, wrong_subject, low_resolution

Return a JSON object with these sections.)~"sv;
// Pins the exact byte count, so an edit that changes the length, even by one space, stops the
// build until the number is updated with it.
static_assert(kCombinedPrompt.size() == 708);

// Says nothing about the shape of the answer; labels, boxes and the optional mask are asked for by
// kSegmentationSchema alone.
constexpr std::string_view kSegmentationPrompt =
    "Identify and segment every distinct object in this image. Be thorough - identify ALL visible objects, "
    "equipment, and distinct elements."sv;
static_assert(kSegmentationPrompt.size() == 135);

// The four category names are repeated in the enum of kClassifySchema, so a new category needs
// both. Confidence and reason are not mentioned here and come from the schema.
constexpr std::string_view kClassifyPrompt = R"~(Analyze this image and classify it into one of these categories:
- "photo" - A photograph (scenery, people, installations, etc.)
- "document" - A document, letter, or text-heavy image
- "receipt" - A receipt, invoice, or financial document
- "compliance" - An installation compliance photo (solar panels, heat pumps, wiring, etc.))~"sv;
static_assert(kClassifyPrompt.size() == 330);

// This prompt goes out without a schema, so the reply is plain text, and for an image without
// writing the model is told to answer with a fixed sentence rather than nothing.
constexpr std::string_view kTextPrompt = R"~(Extract ALL text visible in this image. Include:
- Printed text
- Handwritten text
- Numbers, dates, amounts
- Serial numbers and model numbers
- Labels and captions

Return the text preserving the original layout as much as possible.
If this appears to be a receipt or document, structure the output clearly.
If no text is visible, respond with "No text detected".)~"sv;
static_assert(kTextPrompt.size() == 365);

constexpr std::string_view kDetectionPrompt = R"~(Detect all prominent objects in this image.
For each object, provide the label (specific name like "solar panel", "electrical junction box"), confidence score, and bounding box coordinates normalized to 0-1000.)~"sv;
static_assert(kDetectionPrompt.size() == 210);

constexpr std::string_view kScenePrompt = R"~(Analyze this image and provide:
1. A detailed caption describing what's in the image (2-3 sentences)
2. A list of relevant tags for categorization
3. If this is an installation photo, note the type of equipment visible)~"sv;
static_assert(kScenePrompt.size() == 218);

// Schemas, members in ascending key order as they are sent.

constexpr std::string_view kCombinedSchema =
    R"({"properties":{"objects":{"description":"List of detected objects","items":{"properties":{)"
    R"("box_2d":{"description":"[ymin, xmin, ymax, xmax] normalized to 0-1000","items":{"type":"integer"},"type":"array"},)"
    R"("confidence":{"type":"number"},"label":{"type":"string"}},"required":["label","box_2d"],"type":"object"},)"
    R"("type":"array"},"quality":{"properties":{"acceptable":{"type":"boolean"},)"
    R"("issues":{"items":{"type":"string"},"type":"array"},"reason":{"type":"string"}},)"
    R"("required":["acceptable","issues","reason"],"type":"object"},"scene":{"properties":{)"
    R"("caption":{"description":"Detailed description of the image in 2-3 sentences","type":"string"},)"
    R"("equipment_detected":{"description":"List of equipment visible in the image, or null if none",)"
    R"("items":{"type":"string"},"type":["array","null"]},)"
    R"("tags":{"description":"List of relevant tags for categorization","items":{"type":"string"},"type":"array"}},)"
    R"("required":["caption","tags"],"type":"object"}},"required":["scene","objects","quality"],"type":"object"})"sv;

// Only label and box_2d are required, so a segment without a mask still satisfies the schema.
constexpr std::string_view kSegmentationSchema =
    R"({"properties":{"segments":{"description":"List of segmented objects","items":{"properties":{)"
    R"("box_2d":{"description":"Bounding box as [ymin, xmin, ymax, xmax] normalized to 0-1000",)"
    R"("items":{"type":"integer"},"type":"array"},)"
    R"("label":{"description":"Specific, descriptive name of the object","type":"string"},)"
    R"("mask":{"description":"Optional base64-encoded PNG mask","type":"string"}},)"
    R"("required":["label","box_2d"],"type":"object"},"type":"array"}},"required":["segments"],"type":"object"})"sv;

constexpr std::string_view kClassifySchema =
    R"({"properties":{"confidence":{"description":"Confidence score from 0.0 to 1.0","type":"number"},)"
    R"("file_type":{"description":"The category this image belongs to",)"
    R"("enum":["photo","document","receipt","compliance"],"type":"string"},)"
    R"("reason":{"description":"Brief explanation for the classification","type":"string"}},)"
    R"("required":["file_type","confidence","reason"],"type":"object"})"sv;

// Confidence is required here, while the combined schema leaves it optional. The label line needs
// the ~ delimiter because its text contains a parenthesis followed by a quote, which would end a
// plain raw string early.
constexpr std::string_view kDetectionSchema =
    R"({"properties":{"objects":{"description":"List of detected objects","items":{"properties":{)"
    R"("box_2d":{"description":"Bounding box as [ymin, xmin, ymax, xmax] normalized to 0-1000",)"
    R"("items":{"type":"integer"},"type":"array"},)"
    R"("confidence":{"description":"Confidence score from 0.0 to 1.0","type":"number"},)"
    R"~("label":{"description":"Specific name of the object (e.g., 'solar panel', 'inverter', 'junction box')",)~"
    R"("type":"string"}},"required":["label","confidence","box_2d"],"type":"object"},"type":"array"}},)"
    R"("required":["objects"],"type":"object"})"sv;

// Equipment and location may be null and are also not required, so a reader has to expect both a
// null and a missing member. The prompt does not mention the location; it is asked for here alone.
constexpr std::string_view kSceneSchema =
    R"({"properties":{"caption":{"description":"Detailed description of the image in 2-3 sentences","type":"string"},)"
    R"("equipment_detected":{"description":"List of equipment visible in the image, or null if none",)"
    R"("items":{"type":"string"},"type":["array","null"]},)"
    R"("location_hint":{"description":"Location if identifiable, otherwise null","type":["string","null"]},)"
    R"("tags":{"description":"List of relevant tags for categorization","items":{"type":"string"},"type":"array"}},)"
    R"("required":["caption","tags"],"type":"object"})"sv;

// One row of the profile table. Rows are filled by position and the two flags sit side by side, so
// swapping them compiles without complaint. The views point at constants with static storage and
// stay valid after a lookup returns.
struct Profile {
  std::string_view name;
  std::string_view prompt;
  bool json_reply;
  bool disable_thinking;
  std::optional<std::string_view> schema;
};

// Each row that asks for JSON also carries a schema, and text_extraction has neither. Segmentation
// is the one row that turns thinking off. The array takes its size from the list, so a row can be
// added without a count, but names must be unique because the lookup stops at the first match.
constexpr std::array kProfiles{
    Profile{"combined", kCombinedPrompt, true, false, kCombinedSchema},
    Profile{"segmentation", kSegmentationPrompt, true, true, kSegmentationSchema},
    Profile{"auto_classify", kClassifyPrompt, true, false, kClassifySchema},
    Profile{"text_extraction", kTextPrompt, false, false, std::nullopt},
    Profile{"object_detection", kDetectionPrompt, true, false, kDetectionSchema},
    Profile{"scene_description", kScenePrompt, true, false, kSceneSchema},
};

// The verification prompt's pieces.
constexpr std::string_view kQualityPiece = R"~(You are a photo quality inspector for renewable energy installations.
Analyze this image and provide your assessment.

1. PHOTO QUALITY CHECK:
   Assess the technical quality of this photograph.
   Check for: blurriness, poor lighting (too dark/too bright), poor angle, obstructions, wrong subject matter.
   Return:
   - "acceptable": true if the photo quality is acceptable for documentation, false if it has issues
   - "issues": array of issue codes from this list: ["blurry", "too_dark", "too_bright", "poor_angle", "obstructed", "wrong_subject", "low_resolution"]
   - "reason": brief explanation (1-2 sentences)
)~"sv;
static_assert(kQualityPiece.size() == 619);

// Opens with a newline to leave a blank line after kQualityPiece, which ends in one, and stops
// after "for: " so that the equipment text continues the sentence.
constexpr std::string_view kRelevancePiece1 = "\n2. JOB RELEVANCE CHECK:\n   This photo is for: "sv;
static_assert(kRelevancePiece1.size() == 47);

// The first newline ends the phase line of the hint and the second leaves a blank line. The same
// text is sent for every type and phase.
constexpr std::string_view kRelevancePiece2 = R"~(

   BE FLEXIBLE in your assessment:
   - For solar installations: inverters, junction boxes, wiring, meters are ALL valid equipment (not just panels)
   - For heat pump installations: any component of the system is valid
   - For pre-install: site photos, access routes, existing conditions are all valid
   - For mid-install: partial work, equipment being installed, work in progress are valid
   - For post-install: completed work, any installed equipment is valid

   Return:
   - "relevant": true if the photo shows ANYTHING related to this type of installation or the installation site
   - "equipment_visible": list what equipment or installation components you can actually see
   - "reason": brief explanation (be generous - if it's related to the installation type, it's relevant))~"sv;
static_assert(kRelevancePiece2.size() == 790);

// Sent with or without a relevance section. It ends inside the example object: the "site" member
// is closed but the outer brace is still open, so that kRelevanceExample can add a member before
// kClosingPiece closes it. The ~ delimiter is needed because the compass example with "(T)" has a
// parenthesis followed by a quote.
constexpr std::string_view kSitePiece = R"~(

SITE CHECK (always answer this):
   These photos document trade work at residential or commercial properties
   (renewable energy installations). Judge the PRIMARY subject only.
   PLAUSIBLE (pass ALL of these): building interiors or exteriors, roofs,
   lofts, walls, ceilings, floors, doors, windows, gardens, driveways,
   meters, fuse boards, consumer units, pipework, radiators, boilers,
   cylinders, wiring, ductwork, vents, tools or materials on site, access
   routes, scaffolding, a street view of a property.
   NOT PLAUSIBLE (fail ONLY these): the primary subject is clearly unrelated
   to a property or trade work — portraits or selfies, pets or animals, food
   and drink, TV/phone/computer screens, vehicle interiors, leisure or
   entertainment scenes with no property context.
   When unsure, pass (true) — wrongly rejecting a legitimate site photo is
   worse than letting a borderline one through.
   Return:
   - "plausible": true or false
   - "reason": one sentence

3. OVERLAY METADATA EXTRACTION:
   Many compliance photos have burned-in text overlays containing metadata.
   Look for text overlay at the top or bottom of the image that might contain:
   - Address (street address with postcode, e.g., "14 Fenwick Lane, Calderby QQ4 7XR, UK")
   - GPS coordinates (e.g., "54.123456, -4.987654")
   - GPS accuracy (e.g., "±3m")
   - Altitude (e.g., "67m" or "▲ 67m")
   - Compass direction (e.g., "239°SW" or "239°SW (T)")
   - Installer/photographer name (usually at bottom left)
   - Date/time stamp (e.g., "20 Nov 2025 2:29:15 pm")

   If overlay text is present, extract all available fields. If no overlay is detected, set "has_overlay": false.

Return ONLY a JSON object with this format:
{
  "quality": {
    "acceptable": true,
    "issues": [],
    "reason": "Photo is clear and well-lit"
  },
  "overlay": {
    "has_overlay": true,
    "address": "14 Fenwick Lane, Calderby QQ4 7XR, UK",
    "postcode": "QQ4 7XR",
    "latitude": 54.123456,
    "longitude": -4.987654,
    "gps_accuracy": "±3m",
    "altitude": "67m",
    "compass": "239°SW",
    "installer_name": "Darvek",
    "timestamp": "20 Nov 2025 2:29:15 pm"
  },
  "site": {
    "plausible": true,
    "reason": "Interior wall with pipework — plausible work-site photo"
  })~"sv;
// The size is in bytes, not characters: in UTF-8 the signs ± and ° take two bytes each, and ▲ and
// the long dash three.
static_assert(kSitePiece.size() == 2284);

// Starts with a comma because it follows the closed "site" member; without it the example shown to
// the model would not be valid JSON.
constexpr std::string_view kRelevanceExample = R"~(,
  "relevance": {
    "relevant": true,
    "equipment_visible": ["inverter", "junction box", "wiring"],
    "reason": "Shows solar inverter and electrical components which are part of the solar installation"
  })~"sv;
static_assert(kRelevanceExample.size() == 213);

constexpr std::string_view kClosingPiece = "\n}"sv;

// Keys are compared after lower-casing the installation type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kEquipment{{
    {"solar", "solar PV installation (may include: solar panels, inverters, mounting rails, wiring, junction "
              "boxes, generation meters, roof work, electrical components)"},
    {"heat_pump", "heat pump installation (may include: heat pump unit, outdoor unit, indoor unit, pipework, "
                  "controller, hot water cylinder, refrigerant lines)"},
    {"ashp", "heat pump installation (may include: heat pump unit, outdoor unit, indoor unit, pipework, "
             "controller, hot water cylinder, refrigerant lines)"},
    {"hybrid_heat_pump", "hybrid heat pump installation (may include: heat pump unit, boiler, pipework, controls, "
                         "cylinder)"},
    {"hhp", "hybrid heat pump installation (may include: heat pump unit, boiler, pipework, controls, cylinder)"},
    {"electric_storage_heaters", "electric storage heater installation (may include: storage heaters, wiring, "
                                 "controls)"},
    {"esh", "electric storage heater installation (may include: storage heaters, wiring, controls)"},
    {"ventilation", "ventilation system installation (may include: ventilation unit, ductwork, vents, grilles, "
                    "MVHR unit)"},
    {"vent", "ventilation system installation (may include: ventilation unit, ductwork, vents, grilles, MVHR unit)"},
    {"dmev", "ventilation system installation (may include: ventilation unit, ductwork, vents, grilles, MVHR unit)"},
    {"insulation", "insulation installation (may include: insulation material, loft insulation, wall insulation, "
                   "cavity fill)"},
    {"loft", "insulation installation (may include: insulation material, loft insulation, wall insulation, cavity "
             "fill)"},
    {"ev_charger", "EV charger installation (may include: charging unit, wallbox, cabling, electrical panel, "
                   "mounting)"},
}};
// Kept outside the table, so equipment_text compares its key separately before the search.
constexpr std::string_view kAirConditioning =
    "air conditioning installation (may include: indoor unit, outdoor unit, refrigerant lines, controller)";

constexpr std::string_view kPreInstall =
    "PRE-INSTALLATION phase - photos should show the site BEFORE installation begins (existing conditions, "
    "survey photos, access points)";
constexpr std::string_view kMidInstall =
    "MID-INSTALLATION phase - photos should show installation work IN PROGRESS (partial installation, work "
    "being done)";
constexpr std::string_view kPostInstall =
    "POST-INSTALLATION phase - photos should show COMPLETED installation (finished work, final state)";

// Expects a type already in lower case and compares whole keys: "ashp" finds the heat pump text,
// while "heat pump" with a space instead of the underscore gets the general text at the end. Keys
// that mean the same, such as "esh" and "electric_storage_heaters", repeat the wording and have to
// be edited together.
std::string_view equipment_text(std::string_view lowered) {
  if (lowered == "air_conditioning") return kAirConditioning;
  // The table's type fixes 13 rows: one more does not compile until the number is raised, and a
  // number above the row count would leave pairs with empty keys for this loop to match.
  for (const auto& [key, text] : kEquipment) {
    if (key == lowered) return text;
  }
  return "renewable energy installation";
}

// Compares the phase as given, without lower-casing it, and takes a short and a long form of each.
// Other values get a neutral phrase, so the hint always has something after "Phase: ".
std::string_view phase_text(std::string_view phase) {
  if (phase == "pre" || phase == "pre_install") return kPreInstall;
  if (phase == "mid" || phase == "mid_install") return kMidInstall;
  if (phase == "post" || phase == "post_install") return kPostInstall;
  return "installation documentation";
}

}  // namespace

AnalysisPrompt build_analysis_prompt(std::string_view profile) {
  for (const Profile& p : kProfiles) {
    if (p.name == profile) {
      return AnalysisPrompt{.prompt = std::string(p.prompt),
                            .json_reply = p.json_reply,
                            .disable_thinking = p.disable_thinking,
                            .response_schema = p.schema};
    }
  }
  // An unknown name is not an error: it is put into a general prompt, and the other fields keep
  // the defaults of AnalysisPrompt. For "roof" the text is "Analyze this image. Profile: roof".
  return AnalysisPrompt{.prompt = "Analyze this image. Profile: " + std::string(profile)};
}

// Lower-cases the type, then joins equipment and phase as two lines. "ASHP" with "mid" gives the
// heat pump text, a line break, the indented "Phase: " and the mid-installation text; the three
// spaces match the indent of the section it is placed in.
std::string phase_equipment_hint(std::string_view installation_type, std::string_view phase) {
  std::string hint(equipment_text(core::lower_case(installation_type)));
  hint += "\n   Phase: ";
  hint += phase_text(phase);
  return hint;
}

// Joins the pieces in a fixed order: quality, relevance, site and overlay, example, closing brace.
// An installation type brings in both the relevance instructions and their example; without one
// the phase is not used at all.
std::string build_verification_prompt(const std::optional<std::string>& installation_type,
                                      const std::optional<std::string>& phase) {
  std::string prompt(kQualityPiece);
  if (installation_type) {
    prompt += kRelevancePiece1;
    prompt += phase_equipment_hint(*installation_type, phase.value_or(""));
    prompt += kRelevancePiece2;
  }
  prompt += kSitePiece;
  // Tests the same condition as above, so the example shows a "relevance" member exactly when the
  // prompt asks for one.
  if (installation_type) prompt += kRelevanceExample;
  prompt += kClosingPiece;
  return prompt;
}

// The flag has to agree with the prompt: pass true when build_verification_prompt was given an
// installation type, or the schema and the prompt differ on whether a relevance section is wanted.
// In the overlay object just has_overlay is required and the other fields may be null, which suits
// a photo without burned-in text.
std::string build_verification_schema(bool relevance) {
  std::string schema =
      R"({"properties":{"overlay":{"properties":{"address":{"type":["string","null"]},)"
      R"("altitude":{"type":["string","null"]},"compass":{"type":["string","null"]},)"
      R"("gps_accuracy":{"type":["string","null"]},)"
      R"("has_overlay":{"description":"Whether the image has a burned-in text overlay","type":"boolean"},)"
      R"("installer_name":{"type":["string","null"]},"latitude":{"type":["number","null"]},)"
      R"("longitude":{"type":["number","null"]},"postcode":{"type":["string","null"]},)"
      R"("timestamp":{"type":["string","null"]}},"required":["has_overlay"],"type":"object"},)"
      R"("quality":{"properties":{)"
      R"("acceptable":{"description":"Whether the photo quality is acceptable for documentation","type":"boolean"},)"
      R"("issues":{"description":"Array of issue codes: blurry, too_dark, too_bright, poor_angle, obstructed, )"
      R"(wrong_subject, low_resolution","items":{"type":"string"},"type":"array"},)"
      R"("reason":{"description":"Brief explanation of quality assessment","type":"string"}},)"
      R"("required":["acceptable","issues","reason"],"type":"object"},)";
  // Inserted between quality and site to keep the keys in ascending order. The text before it and
  // this piece both end in a comma, so either path joins up with "site".
  if (relevance) {
    schema +=
        R"("relevance":{"properties":{"equipment_visible":{"description":"List of equipment or installation )"
        R"(components visible in the photo","items":{"type":"string"},"type":"array"},)"
        R"("reason":{"description":"Brief explanation of relevance assessment","type":"string"},)"
        R"("relevant":{"description":"Whether the photo is relevant to the installation type","type":"boolean"}},)"
        R"("required":["relevant","equipment_visible","reason"],"type":"object"},)";
  }
  schema +=
      R"("site":{"properties":{"plausible":{"description":"Whether the primary subject is plausibly a )"
      R"(property / work-site photo","type":"boolean"},)"
      R"("reason":{"description":"One-sentence explanation of the site verdict","type":"string"}},)"
      R"("required":["plausible","reason"],"type":"object"}},"required":["quality","overlay","site")";
  // The required list was left open after "site": with relevance it gains a fourth name, without
  // it the bracket closes after three.
  schema += relevance ? R"(,"relevance"],"type":"object"})" : R"(],"type":"object"})";
  return schema;
}

}  // namespace solvaro::media::ai
