// Object storage: Firebase Storage (uploads with the user's ID token,
// downloads with the download token), Cloud Storage (PUTs to addresses the
// administration API signed, and the JSON API for service accounts).
#include <ctime>

#include "services.hpp"

namespace fakes {

namespace {

// Requests to exactly this host carry the bucket in the path; otherwise the bucket is read from
// the host name in front of it.
constexpr std::string_view kStorageHost = "storage.googleapis.com";
// In seconds, so 15 minutes. The value is part of the signed text, the address and the check, and
// all three must agree.
constexpr std::int64_t kSignedLifetime = 900;

// The code and message are inserted without XML escaping, so pass text free of "<" and "&", as the
// callers here do.
FakeReply xml_error(int status, std::string_view code, std::string_view message) {
  return FakeReply::text(status,
                         "<?xml version='1.0' encoding='UTF-8'?><Error><Code>" + std::string(code) + "</Code><Message>" +
                             std::string(message) + "</Message></Error>",
                         "application/xml; charset=UTF-8");
}

// Expects a decoded name. The limit of 1024 counts bytes, not characters. Parent steps are refused
// wherever they form a whole segment, as in "../a", "a/../b" and "a/..", while "a..b" and "..a"
// pass.
bool object_name_valid(std::string_view name) {
  if (name.empty() || name.size() > 1024 || name == "." || name == ".." || name.starts_with("../") ||
      name.find("/../") != std::string_view::npos || name.ends_with("/..") || name.starts_with(".well-known/acme-challenge/")) {
    return false;
  }
  for (unsigned char c : name) {
    if (c == '\r' || c == '\n') return false;
  }
  return true;
}

// Signing and checking both build their text here; a change to the order or the separators on one
// side alone would make valid addresses fail. The lifetime closes the text, so it is covered by
// the signature too.
std::string signing_text(std::string_view host_path, std::string_view content_type, std::string_view date) {
  return "PUT\n" + std::string(host_path) + "\n" + std::string(content_type) + "\n" + std::string(date) + "\n" +
         std::to_string(kSignedLifetime);
}

// Formats in UTC whatever the machine's time zone. The result has 16 characters: eight digits,
// "T", six digits and "Z".
std::string goog_date(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[20];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The inverse of goog_date, with nullopt for malformed text. The length test is needed because
// strptime ignores whatever follows the part it matched. timegm reads the fields as UTC, where
// mktime would apply the local zone.
std::optional<std::int64_t> read_goog_date(const std::string& text) {
  std::tm utc{};
  if (text.size() != 16 || strptime(text.c_str(), "%Y%m%dT%H%M%SZ", &utc) == nullptr) return std::nullopt;
  return timegm(&utc);
}

// The size is a string because the JSON API writes 64-bit numbers that way. StoredObject supplies
// one time, which serves as both the creation and the update time.
nlohmann::json object_json(const std::string& bucket, const std::string& name, const StoredObject& o) {
  return {{"kind", "storage#object"},     {"id", bucket + "/" + name},         {"name", name},
          {"bucket", bucket},             {"size", std::to_string(o.bytes.size())}, {"contentType", o.content_type},
          {"updated", o.updated},         {"timeCreated", o.updated}};
}

// "/{bucket}/{object}" on the API host, or "/{object}" on "{bucket}.{host}".
std::optional<std::pair<std::string, std::string>> bucket_and_object(const FakeRequest& request) {
  const std::string path = request.path;
  if (request.host == kStorageHost) {
    // The search starts at 1 to skip the leading slash. For "/b/dir/x" it finds position 2, giving
    // bucket "b" and object "dir/x"; "/b" has no object and gives nullopt. Decoding comes after
    // the split, so an encoded slash never moves the boundary.
    const auto slash = path.find('/', 1);
    if (path.size() < 2 || slash == std::string::npos) return std::nullopt;
    return std::pair{path.substr(1, slash - 1), percent_decode(path.substr(slash + 1))};
  }
  // The extra 1 drops the dot between the bucket and the storage host. This branch relies on the
  // host ending in that suffix and on a path that is not empty.
  const std::string bucket = request.host.substr(0, request.host.size() - kStorageHost.size() - 1);
  return std::pair{bucket, percent_decode(path.substr(1))};
}

// All refusals come before the write, so a rejected PUT leaves the buckets as they were.
FakeReply signed_put(World& world, const FakeRequest& request) {
  const auto target = bucket_and_object(request);
  if (!target || !object_name_valid(target->second)) return xml_error(400, "InvalidArgument", "Invalid object name.");
  // A signed address is the whole credential; Cloud Storage refuses a second one beside it.
  if (request.header("Authorization")) {
    return xml_error(400, "InvalidArgument",
                     "Only one auth mechanism allowed; only the X-Goog-Algorithm query parameter, Signature query "
                     "string parameter or the Authorization header should be specified.");
  }
  if (!upload_url_valid(world, request)) {
    return xml_error(403, "SignatureDoesNotMatch",
                     "The request signature we calculated does not match the signature you provided.");
  }
  // Creates the bucket entry if needed and replaces an object of the same name. The new random
  // token means that download addresses for the old object stop working.
  world.buckets[target->first][target->second] =
      StoredObject{request.body, request.header("Content-Type").value_or(""), random_token(16), world.now_rfc3339()};
  return FakeReply::text(200, "", "text/html; charset=UTF-8");
}

// The token maps to its expiry in seconds, and the expiry second itself already counts as expired.
// This check precedes the routing, so even an unknown path answers 401 without a live token.
FakeReply json_api(World& world, const FakeRequest& request) {
  const auto token = request.bearer();
  const auto live = token ? world.storage_tokens.find(*token) : world.storage_tokens.end();
  if (live == world.storage_tokens.end() || live->second <= world.now_seconds()) {
    return google_error(401, "Invalid Credentials", "UNAUTHENTICATED");
  }
  const std::string& path = request.path;
  if (request.method == "GET" && path == "/storage/v1/b") {
    const std::string project = request.param("project").value_or("");
    if (project.empty()) return google_error(400, "Required parameter: project", "INVALID_ARGUMENT");
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [bucket, owner] : world.bucket_projects) {
      if (owner != project) continue;
      nlohmann::json item = {{"kind", "storage#bucket"}, {"id", bucket}, {"name", bucket}};
      if (const auto details = world.bucket_details.find(bucket); details != world.bucket_details.end()) {
        // update overwrites equal keys, so stored details take precedence over the three defaults.
        item.update(details->second);
      }
      items.push_back(item);
    }
    nlohmann::json reply = {{"kind", "storage#buckets"}};
    if (!items.empty()) reply["items"] = items;
    return FakeReply::json(200, reply);
  }
  const bool upload = path.starts_with("/upload/storage/v1/b/");
  // 21 and 14 are the lengths of the two path prefixes, so the rest begins with the bucket name,
  // as in "mybucket/o/a".
  const std::string rest = path.substr(upload ? 21 : 14);
  if (!upload && !path.starts_with("/storage/v1/b/")) return google_error(404, "Not Found", "NOT_FOUND");
  const auto slash = rest.find('/');
  const std::string bucket = rest.substr(0, slash);
  auto found = world.buckets.find(bucket);
  // A bucket exists if it has an entry in buckets or an owning project; the second case covers one
  // that has not received an object yet.
  if (found == world.buckets.end() && !world.bucket_projects.contains(bucket)) {
    return google_error(404, "The specified bucket does not exist.", "NOT_FOUND");
  }
  // The subscript creates the entry for such an empty bucket, so listing it gives an empty result
  // instead of an error.
  auto& objects = world.buckets[bucket];
  // Keeps its leading slash, so the tests below compare against "/o" and "/o/". Without a slash it
  // is empty and the request ends in the final 404.
  const std::string tail = slash == std::string::npos ? "" : rest.substr(slash);
  if (upload) {
    const auto name = request.param("name");
    if (request.method != "POST" || tail != "/o" || request.param("uploadType") != "media" || !name) {
      return google_error(400, "Upload requests must be media uploads with a name.", "INVALID_ARGUMENT");
    }
    if (!object_name_valid(*name)) return google_error(400, "Invalid object name.", "INVALID_ARGUMENT");
    // The reference is to the stored element, so the reply describes what was really kept.
    StoredObject& o = objects[*name] = StoredObject{request.body, request.header("Content-Type").value_or("application/octet-stream"),
                                                    random_token(16), world.now_rfc3339()};
    return FakeReply::json(200, object_json(bucket, *name, o));
  }
  if (request.method == "GET" && tail == "/o") {
    const std::string prefix = request.param("prefix").value_or("");
    const std::string delimiter = request.param("delimiter").value_or("");
    const std::string after = request.param("pageToken").value_or("");
    std::size_t max = 1000;
    if (const auto text = request.param("maxResults")) {
      try {
        // stoul throws both on text without a number and on overflow; either becomes a 400.
        max = std::stoul(*text);
      } catch (...) {
        return google_error(400, "Invalid maxResults.", "INVALID_ARGUMENT");
      }
      if (max == 0) max = 1000;
    }
    nlohmann::json items = nlohmann::json::array();
    std::vector<std::string> prefixes;
    std::string last;
    bool more = false;
    // The keys are sorted, so those sharing the prefix are adjacent and the loop can stop at the
    // first one that does not match.
    for (auto it = objects.lower_bound(prefix); it != objects.end() && it->first.starts_with(prefix); ++it) {
      std::string entry = it->first;
      bool is_prefix = false;
      if (!delimiter.empty()) {
        // Searching from the end of the prefix ignores delimiters inside it. With prefix "a/" and
        // delimiter "/", "a/b/c" collapses to "a/b/", while "a/x" stays an item.
        const auto cut = entry.find(delimiter, prefix.size());
        if (cut != std::string::npos) {
          entry = entry.substr(0, cut + delimiter.size());
          is_prefix = true;
        }
      }
      // The page token is the last entry returned. Comparing the collapsed entry, not the full
      // key, also skips the remaining keys under a prefix that was already reported.
      if (!after.empty() && entry <= after) continue;
      // Comparing with the last prefix is enough, because keys that collapse to the same one are
      // neighbours.
      if (is_prefix && !prefixes.empty() && prefixes.back() == entry) continue;
      // Tested before adding and after the duplicate check, so a token appears just when a further
      // entry exists. With a maximum of 2, delimiter "/" and keys "a", "b/1", "b/2", "c", the page
      // holds "a" and "b/", and "c" sets the token to "b/"; the next page starts at "c".
      if (items.size() + prefixes.size() >= max) {
        more = true;
        break;
      }
      if (is_prefix) {
        prefixes.push_back(entry);
      } else {
        items.push_back(object_json(bucket, it->first, it->second));
      }
      last = entry;
    }
    nlohmann::json reply = {{"kind", "storage#objects"}};
    if (!items.empty()) reply["items"] = items;
    if (!prefixes.empty()) reply["prefixes"] = prefixes;
    if (more) reply["nextPageToken"] = last;
    return FakeReply::json(200, reply);
  }
  if (request.method == "GET" && tail.starts_with("/o/")) {
    // Skips "/o/" and decodes, so "a%2Fb" finds the object "a/b".
    const std::string name = percent_decode(tail.substr(3));
    const auto it = objects.find(name);
    if (it == objects.end()) return google_error(404, "No such object: " + bucket + "/" + name, "NOT_FOUND");
    if (request.param("alt") == "media") return FakeReply::text(200, it->second.bytes, it->second.content_type);
    return FakeReply::json(200, object_json(bucket, name, it->second));
  }
  return google_error(404, "Not Found", "NOT_FOUND");
}

}  // namespace

// host_path is the host and path without a scheme, in the form the request will carry,
// percent-encoding included, since the check compares against the undecoded path. The content type
// is signed but not visible in the address, so the uploader must be told to send the same one.
std::string sign_upload_url(const World& world, std::string_view host_path, std::string_view content_type) {
  const std::string date = goog_date(world.now_seconds());
  const std::string signature = hmac_sha256_hex(world.url_signing_secret, signing_text(host_path, content_type, date));
  return "https://" + std::string(host_path) + "?X-Goog-Algorithm=GOOG4-HMAC-SHA256&X-Goog-Date=" + date +
         "&X-Goog-Expires=" + std::to_string(kSignedLifetime) + "&X-Goog-SignedHeaders=content-type%3Bhost&X-Goog-Signature=" +
         signature;
}

bool upload_url_valid(const World& world, const FakeRequest& request) {
  const auto date = request.param("X-Goog-Date");
  const auto signature = request.param("X-Goog-Signature");
  const auto signed_at = date ? read_goog_date(*date) : std::nullopt;
  // An absent expiry compares unequal to the string, so it fails like a wrong one.
  if (!signature || !signed_at || request.param("X-Goog-Expires") != std::to_string(kSignedLifetime)) return false;
  const std::int64_t now = world.now_seconds();
  // Allows 60 seconds of clock difference before the signing time and excludes the end. Signed at
  // 1000, an address works from 940 to 1899.
  if (now < *signed_at - 60 || now >= *signed_at + kSignedLifetime) return false;
  const std::string content_type = request.header("Content-Type").value_or("");
  // Uses the date text as received, and an absent Content-Type counts as empty, matching what
  // signed_put then stores.
  return hmac_sha256_hex(world.url_signing_secret, signing_text(request.host + request.path, content_type, *date)) == *signature;
}

FakeReply cloud_storage(World& world, const FakeRequest& request) {
  // The path is tested before the method, so a PUT under these prefixes goes to the JSON API and
  // never to the signed upload.
  if (request.path.starts_with("/storage/v1/") || request.path.starts_with("/upload/storage/v1/")) {
    return json_api(world, request);
  }
  if (request.method == "PUT") return signed_put(world, request);
  return xml_error(403, "AccessDenied", "Access denied.");
}

FakeReply firebase_storage(World& world, const FakeRequest& request) {
  // /v0/b/{bucket}/o  and  /v0/b/{bucket}/o/{encoded name}
  if (!request.path.starts_with("/v0/b/")) return google_error(404, "Not Found", "NOT_FOUND");
  // 6 is the length of "/v0/b/".
  const std::string rest = request.path.substr(6);
  const auto slash = rest.find('/');
  if (slash == std::string::npos) return google_error(404, "Not Found", "NOT_FOUND");
  const std::string bucket = rest.substr(0, slash);
  const std::string tail = rest.substr(slash);
  Project* project = world.project_of_bucket(bucket);
  if (project == nullptr) return FakeReply::json(404, {{"error", {{"code", 404}, {"message", "Not Found."}}}});
  if (request.method == "POST" && tail == "/o") {
    const auto token = request.bearer();
    const auto caller = token ? world.verify_id_token(*token) : std::nullopt;
    // A valid token is not enough: its project must be the one that owns the bucket.
    if (!caller || caller->first != project) {
      return FakeReply::json(403, {{"error", {{"code", 403}, {"message", "Permission denied."}}}});
    }
    const auto name = request.param("name");
    const auto type = request.header("Content-Type");
    if (request.param("uploadType") != "media" || !name || !object_name_valid(*name) || !type || type->empty()) {
      return FakeReply::json(400, {{"error", {{"code", 400}, {"message", "Invalid HTTP method/URL pair."}}}});
    }
    // Goes into the same buckets map that the Cloud Storage handlers use, so the object is visible
    // there as well.
    StoredObject& o = world.buckets[bucket][*name] = StoredObject{request.body, *type, random_token(16), world.now_rfc3339()};
    return FakeReply::json(200, {{"name", *name},
                                 {"bucket", bucket},
                                 {"generation", "1"},
                                 {"contentType", o.content_type},
                                 {"size", std::to_string(o.bytes.size())},
                                 {"timeCreated", o.updated},
                                 {"downloadTokens", o.download_token}});
  }
  if (request.method == "GET" && tail.starts_with("/o/")) {
    const std::string name = percent_decode(tail.substr(3));
    const auto& objects = world.buckets[bucket];
    const auto it = objects.find(name);
    if (it == objects.end()) return FakeReply::json(404, {{"error", {{"code", 404}, {"message", "Not Found."}}}});
    // A missing token compares unequal and is refused. The object lookup comes first, so an
    // unknown name gives 404 whatever the token.
    if (request.param("alt") != "media" || request.param("token") != it->second.download_token) {
      return FakeReply::json(403, {{"error", {{"code", 403}, {"message", "Permission denied."}}}});
    }
    return FakeReply::text(200, it->second.bytes, it->second.content_type);
  }
  return FakeReply::json(400, {{"error", {{"code", 400}, {"message", "Invalid HTTP method/URL pair."}}}});
}

}  // namespace fakes
