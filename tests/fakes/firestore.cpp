// The Firestore REST fake: documents of each project, reads and writes with
// typed values, listing, and :runQuery.
#include <sstream>
#include <variant>

#include "firestore_query.hpp"
#include "firestore_values.hpp"
#include "services.hpp"

namespace fakes {

namespace {

// Used both to recognise request paths and to build the resource names in replies, so the two
// spellings must stay the same.
constexpr std::string_view kDatabase = "/databases/(default)/documents";

FakeReply not_found(std::string_view what) { return google_error(404, what, "NOT_FOUND"); }
FakeReply invalid(std::string_view what) { return google_error(400, what, "INVALID_ARGUMENT"); }
FakeReply denied() { return google_error(403, "Missing or insufficient permissions.", "PERMISSION_DENIED"); }
FakeReply unauthenticated() {
  return google_error(401,
                      "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or "
                      "other valid authentication credential.",
                      "UNAUTHENTICATED");
}

// Empty segments are kept so that the caller can refuse them: "a//b" gives "a", "", "b", and "a/"
// gives "a", "". An empty path gives one empty segment.
std::vector<std::string> split(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    parts.push_back(percent_decode(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

nlohmann::json document_json(std::string_view root, const std::string& path, const Document& d) {
  return {{"name", std::string(root) + "/" + path}, {"fields", d.fields}, {"createTime", d.create_time}, {"updateTime", d.update_time}};
}

// 36 characters, lower-case hex, hyphens at 8, 13, 18 and 23, version 4, variant 10x.
bool is_uuid_v4(std::string_view id) {
  // The length test must come first, since positions 14 and 19 are read right after it.
  if (id.size() != 36 || id[14] != '4' || std::string_view("89ab").find(id[19]) == std::string_view::npos) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Comparing the two conditions catches both a missing hyphen at its position and a stray one
    // elsewhere.
    if (hyphen != (c == '-') || (!hyphen && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))) return false;
  }
  return true;
}

// Empty when the body or its values are refused, which callers turn into a 400. A body without
// "fields" counts as an empty map, so a document with no fields can be written.
std::optional<nlohmann::json> fields_body(const FakeRequest& request) {
  const auto body = json_object_body(request, {"fields", "name"});
  if (!body) return std::nullopt;
  const nlohmann::json fields = body->contains("fields") ? (*body)["fields"] : nlohmann::json::object();
  if (!firestore_fields_valid(fields)) return std::nullopt;
  return fields;
}

}  // namespace

// Works in a fixed order: the path is parsed and checked, then the caller is identified and
// authorised, and only then is the request carried out by method and kind of path. Each branch
// below can therefore rely on a known project, valid segments and a permitted caller.
FakeReply firestore(World& world, const FakeRequest& request) {
  // /v1/projects/{project}/databases/(default)/documents[/{path}][:runQuery]
  // Segments are split before they are decoded: an escaped "/" stays inside
  // its segment, as the service keeps it.
  const std::string& path = request.path;
  if (!path.starts_with("/v1/projects/")) return not_found("Not Found");
  const auto slash = path.find('/', 13);
  if (slash == std::string::npos) return not_found("Not Found");
  const std::string project_id = percent_decode(path.substr(13, slash - 13));
  std::string rest = path.substr(slash);
  // Clients may escape the parentheses; the escaped prefix is 34 characters long and is swapped
  // for the plain one so that a single comparison covers both.
  if (rest.starts_with("/databases/%28default%29/documents")) rest = std::string(kDatabase) + rest.substr(34);
  if (!rest.starts_with(kDatabase)) return not_found("Not Found");
  rest = rest.substr(kDatabase.size());
  const auto project_it = world.projects.find(project_id);
  if (project_it == world.projects.end()) return not_found("The project " + project_id + " does not exist.");
  Project& project = project_it->second;
  const std::string root = "projects/" + project_id + std::string(kDatabase);

  bool is_query = false;
  // The suffix is tested on the raw text and removed before splitting; otherwise it would end up
  // in the last segment's name.
  if (rest.ends_with(":runQuery")) {
    is_query = true;
    rest.resize(rest.size() - 9);
  }
  // Refuses a path that merely begins like the database root, such as ".../documentsfoo".
  if (!rest.empty() && rest.front() != '/') return not_found("Not Found");
  const std::vector<std::string> segments = rest.empty() ? std::vector<std::string>{} : split(rest.substr(1));
  std::string relative;
  for (const auto& s : segments) {
    // An escaped slash is refused here: "a%2Fb" decodes to the one segment "a/b", which would look
    // like two levels once joined into the document key.
    if (s.empty() || s == "." || s == ".." || s.starts_with("__") || s.find('/') != std::string::npos) {
      return invalid("Document path " + rest.substr(1) + " is not valid: a segment is empty, '.', '..', reserved or holds '/'.");
    }
    relative += (relative.empty() ? "" : "/") + s;
  }

  // Who is asking: a live ID token of this project, or nobody.
  const auto bearer = request.bearer();
  std::optional<std::pair<Project*, User*>> caller;
  // A header that is present must verify, even for a public read: a bad token, another scheme or a
  // token of another project gives 401. Sending no header at all leaves caller empty, which gives
  // 403 below unless the read is public.
  if (request.header("Authorization")) {
    caller = bearer ? world.verify_id_token(*bearer) : std::nullopt;
    if (!caller || caller->first != &project) return unauthenticated();
  }
  // Covers the "tenants" listing and a single "tenants/{id}" document; anything deeper needs a
  // caller.
  const bool public_read = request.method == "GET" && !segments.empty() && segments.size() <= 2 && segments[0] == "tenants";
  if (!caller && !public_read) return denied();
  // Applies to everything below "users/{uid}" as well, including queries with such a parent.
  if (segments.size() >= 2 && segments[0] == "users" && caller && caller->second->uid != segments[1]) return denied();

  if (is_query) {
    if (request.method != "POST") return not_found("Not Found");
    // Documents have an even number of segments. Zero is even, so a query straight under the
    // database root is accepted.
    if (segments.size() % 2 != 0) return invalid("A query's parent must be a document.");
    if (!request.content_type_is("application/json")) return invalid("Invalid JSON payload received.");
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value to
    // test for.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) return invalid("Invalid JSON payload received.");
    auto result = run_query(project, root, relative, body);
    if (auto* error = std::get_if<FakeReply>(&result)) return std::move(*error);
    const std::string read_time = world.now_rfc3339();
    nlohmann::json reply = nlohmann::json::array();
    for (const auto& hit : std::get<std::vector<QueryHit>>(result)) {
      reply.push_back(nlohmann::json{{"document", document_json(root, hit.path, *hit.document)}, {"readTime", read_time}});
    }
    // A query without hits still answers with one entry, holding just the read time, rather than
    // an empty array.
    if (reply.empty()) reply.push_back(nlohmann::json{{"readTime", read_time}});
    return FakeReply::json(200, reply);
  }

  // Collections and document ids alternate along a path: "tenants" is a collection, "tenants/t1" a
  // document. With the empty path refused next, !is_document means a collection in all branches
  // below.
  const bool is_document = !segments.empty() && segments.size() % 2 == 0;
  if (segments.empty()) return invalid("A document or collection path is required.");

  if (request.method == "GET" && is_document) {
    const auto it = project.documents.find(relative);
    if (it == project.documents.end()) return not_found("Document \"" + root + "/" + relative + "\" not found.");
    return FakeReply::json(200, document_json(root, relative, it->second));
  }
  if (request.method == "GET") {  // a collection listing
    const auto size_text = request.param("pageSize");
    std::size_t page_size = 300;
    if (size_text) {
      try {
        page_size = std::stoul(*size_text);
      } catch (...) {
        return invalid("Invalid value at 'page_size'.");
      }
    }
    // The page token is the key of the last document already returned. With a page size of 2 and
    // documents a, b and c, the first page holds a and b with b's key as token, and the second
    // skips keys up to b and returns c without a token.
    const std::string after = request.param("pageToken").value_or("");
    const std::string prefix = relative + "/";
    nlohmann::json documents = nlohmann::json::array();
    std::string last;
    bool more = false;
    for (auto it = project.documents.lower_bound(prefix); it != project.documents.end() && it->first.starts_with(prefix); ++it) {
      // Keys below the collection's own documents share the prefix too: listing "tenants" must
      // pass over "tenants/t1/docs/d1".
      if (it->first.find('/', prefix.size()) != std::string::npos || (!after.empty() && it->first <= after)) continue;
      // Checked only when a further document is at hand, so a page that ends exactly at the last
      // document gets no token. A page size of 0 means no limit.
      if (page_size != 0 && documents.size() >= page_size) {
        more = true;
        break;
      }
      documents.push_back(document_json(root, it->first, it->second));
      last = it->first;
    }
    nlohmann::json reply = nlohmann::json::object();
    if (!documents.empty()) reply["documents"] = documents;
    if (more) reply["nextPageToken"] = last;
    return FakeReply::json(200, reply);
  }
  if (request.method == "POST" && !is_document) {  // create in a collection
    const auto fields = fields_body(request);
    if (!fields) return invalid("Invalid JSON payload received: the document's fields are not well-formed values.");
    const std::string id = request.param("documentId").value_or(random_token(15));
    // This id comes from the query string and has not been through the segment checks above; a
    // slash in it would put the document at another level. An explicitly empty documentId is
    // refused, not replaced by a random one.
    if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos) return invalid("Invalid document id.");
    // The office's review queue takes only the device's own version-4 UUIDs.
    if (relative == "pending_uploads" && !is_uuid_v4(id)) return invalid("pending_uploads ids are version-4 UUIDs.");
    const std::string doc_path = relative + "/" + id;
    // Must precede the assignment below, which would overwrite an existing document.
    if (project.documents.contains(doc_path)) {
      return google_error(409, "Document already exists: " + root + "/" + doc_path, "ALREADY_EXISTS");
    }
    const std::string now = world.now_rfc3339();
    Document& d = project.documents[doc_path] = Document{*fields, now, now};
    return FakeReply::json(200, document_json(root, doc_path, d));
  }
  if (request.method == "PATCH" && is_document) {
    const auto fields = fields_body(request);
    if (!fields) return invalid("Invalid JSON payload received: the document's fields are not well-formed values.");
    const std::string now = world.now_rfc3339();
    // Creates the document when it is missing and leaves an existing one untouched, so its create
    // time survives the update.
    auto [it, created] = project.documents.try_emplace(relative, Document{nlohmann::json::object(), now, now});
    Document& d = it->second;
    const auto mask = request.params("updateMask.fieldPaths");
    if (mask.empty()) {
      d.fields = *fields;  // replaces the whole document
    } else {
      // A masked field missing from the body is deleted, and unmasked fields stay as they are.
      // With a, b and c stored, a mask of a and b and a body holding only a: a is replaced, b is
      // removed and c is kept.
      for (const auto& field : mask) {
        if (fields->contains(field)) {
          d.fields[field] = (*fields)[field];
        } else {
          d.fields.erase(field);
        }
      }
    }
    d.update_time = now;
    (void)created;
    return FakeReply::json(200, document_json(root, relative, d));
  }
  if (request.method == "DELETE" && is_document) {
    // Erasing a missing key does nothing, so deleting twice succeeds both times.
    project.documents.erase(relative);
    return FakeReply::json(200, nlohmann::json::object());
  }
  return google_error(400, "Invalid request for this path.", "INVALID_ARGUMENT");
}

}  // namespace fakes
