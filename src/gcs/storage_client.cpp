/*
 * Speaks the Cloud Storage JSON API for the explorer. `open` finds the credentials, builds the
 * HTTP client and obtains a first token. From then on each operation builds a percent-encoded
 * address and hands it to `send`, which adds the bearer token and turns transport faults and
 * non-success statuses into errors. Listings are parsed into private records shaped like the
 * service's JSON and then converted into the explorer's own, with sizes and times checked on the
 * way; one malformed item fails the whole listing.
 */
#include "solvaro/gcs/storage_client.hpp"

#include <charconv>

#include "core/base/time.hpp"
#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/json/record.hpp"
#include "solvaro/backend/reply_text.hpp"
#include "solvaro/gcs/object_names.hpp"

namespace solvaro::gcs {
namespace {

constexpr std::string_view kApi = "https://storage.googleapis.com/storage/v1/b";
constexpr std::string_view kUploadApi = "https://storage.googleapis.com/upload/storage/v1/b";

// Listings and small files answer in seconds; a large object may take minutes.
constexpr std::chrono::seconds kConnectTimeout{20};
constexpr std::chrono::minutes kExchangeTimeout{10};
// A downloaded object is held in memory whole; training images and exports
// stay far below this.
constexpr std::size_t kObjectLimit = 256u << 20;

// The members of the service's replies that the explorer reads.
struct ObjectItem {
  std::string name;
  std::string size;  // decimal text
  std::optional<std::string> content_type;
  std::optional<std::string> updated;
};
constexpr auto json_record(const ObjectItem*) {
  using core::json::field;
  // The service writes its member names in camel case, so each is paired with its field by hand; a
  // name changed here no longer matches the reply.
  return core::json::record<ObjectItem>("Object", field("name", &ObjectItem::name), field("size", &ObjectItem::size),
                                        field("contentType", &ObjectItem::content_type),
                                        field("updated", &ObjectItem::updated));
}

struct ObjectsReply {
  std::vector<ObjectItem> items;
  std::vector<std::string> prefixes;
  std::optional<std::string> next_page_token;
};
constexpr auto json_record(const ObjectsReply*) {
  using core::json::field;
  // A reply may leave out `items` or `prefixes` when it has none; `defaulted()` reads that as an
  // empty list instead of an error.
  return core::json::record<ObjectsReply>("Objects", field("items", &ObjectsReply::items).defaulted(),
                                          field("prefixes", &ObjectsReply::prefixes).defaulted(),
                                          field("nextPageToken", &ObjectsReply::next_page_token));
}

struct BucketItem {
  std::string name;
  std::optional<std::string> location;
  std::optional<std::string> storage_class;
  std::optional<std::string> time_created;
};
constexpr auto json_record(const BucketItem*) {
  using core::json::field;
  return core::json::record<BucketItem>("Bucket", field("name", &BucketItem::name),
                                        field("location", &BucketItem::location),
                                        field("storageClass", &BucketItem::storage_class),
                                        field("timeCreated", &BucketItem::time_created));
}

struct BucketsReply {
  std::vector<BucketItem> items;
};
constexpr auto json_record(const BucketsReply*) {
  return core::json::record<BucketsReply>("Buckets", core::json::field("items", &BucketsReply::items).defaulted());
}

// Leaves only letters, digits and "-._~" as they are. The "/" in an object name must not split the
// address path, so "photos/cat 1.jpg" is sent as the single segment "photos%2Fcat%201.jpg".
std::string encoded(std::string_view text) {
  return core::percent_encode(text, core::EncodeSet::Unreserved);
}

// The object's address below the API root.
std::string object_url(std::string_view bucket, std::string_view object) {
  return std::string(kApi) + "/" + encoded(bucket) + "/o/" + encoded(object);
}

// The first parameter is joined with "?" and later ones with "&", told apart by whether the
// address already has a "?"; encoded values cannot bring one in. An absent value adds nothing,
// while an empty one is still sent as "name=".
void add_param(std::string& url, std::string_view name, const std::optional<std::string>& value) {
  if (!value) return;
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += std::string(name) + "=" + encoded(*value);
}

template <class T>
core::Result<T> read_reply(const core::net::Response& response) {
  auto reply = core::json::from_text<T>(response.body);
  if (!reply) return core::fail(core::ErrorKind::failed, "the service's reply could not be read: " + reply.error().message);
  return reply;
}

// A service time as the explorer shows it: RFC 3339 at its own offset,
// "unknown" when that cannot be written.
core::Result<std::optional<std::string>> shown_time(const std::optional<std::string>& stored) {
  // There are three outcomes: an absent time stays absent, text that does not parse is an error,
  // and a time that parses but cannot be written back becomes "unknown".
  if (!stored) return std::optional<std::string>();
  auto time = core::parse_rfc3339_offset(*stored);
  if (!time) return core::fail(core::ErrorKind::failed, "the service's reply holds a time that is not RFC 3339");
  return std::optional<std::string>(core::format_rfc3339_offset(*time).value_or("unknown"));
}

core::Result<std::int64_t> object_size(std::string_view text) {
  std::int64_t size = 0;
  // `from_chars` stops quietly at the first character that is no digit, so the test of `end` is
  // what refuses "12kB". Empty text and numbers beyond 64 bits set `fault`, and "-5" parses but
  // fails the sign test.
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (fault != std::errc() || end != text.data() + text.size() || size < 0) {
    return core::fail(core::ErrorKind::failed, "the service's reply holds an object size that is not a number");
  }
  return size;
}

// `text` with every copy of `secret` masked.
std::string without(std::string text, std::string_view secret) {
  // An empty secret would be found at position 0 again and again, and the loop below would never
  // end.
  if (secret.empty()) return text;
  for (std::size_t at; (at = text.find(secret)) != std::string::npos;) text.replace(at, secret.size(), "***");
  return text;
}

}  // namespace

core::Result<std::shared_ptr<const StorageClient>> StorageClient::open(const Environment& env,
                                                                      std::shared_ptr<const core::Clock> clock,
                                                                      const core::net::ClientFactory& factory) {
  Credentials credentials = TRY(application_default_credentials(env));
  auto http = factory.make({.connect_timeout = kConnectTimeout, .timeout = kExchangeTimeout});
  if (!http) return std::unexpected(core::net::to_error(http.error()));
  // The token source is given the HTTP client here, before the client is moved into the
  // `StorageClient` below; the other way round it would get a moved-from one.
  auto tokens = std::make_shared<TokenSource>(*http, std::move(credentials), std::move(clock));
  // Only success matters here, the token itself is dropped. Credentials that parse but earn no
  // token thus fail at opening and not at the first request.
  TRY(tokens->token());
  return std::shared_ptr<const StorageClient>(new StorageClient(std::move(*http), std::move(tokens)));
}

core::Result<core::net::Response> StorageClient::send(core::net::Request request) const {
  // Asked for on each request and not kept in the client, so the token source alone decides which
  // token is current.
  const std::string token = TRY(tokens_->token());
  request.headers.emplace_back("Authorization", "Bearer " + token);
  auto response = http_.send(request);
  if (!response) {
    core::Error error = core::net::to_error(response.error());
    // Error texts travel on to the command's answer, so the token just sent is masked in both
    // failure paths, here and for an error status below.
    error.message = without(std::move(error.message), token);
    return std::unexpected(std::move(error));
  }
  if (!response->success()) {
    // A 404 becomes `not_found`, 401 and 403 become `refused`, and any other failure, such as 429
    // or 503, becomes `failed`. Nothing is retried here.
    const auto kind = response->status == 404 ? core::ErrorKind::not_found
                      : response->status == 401 || response->status == 403 ? core::ErrorKind::refused
                                                                             : core::ErrorKind::failed;
    return core::fail(kind, without(response->status_text() + ": " +
                                        backend::error_text_from_body(response->body, "no details"),
                                    token));
  }
  // Moves the response out of the result, so a large downloaded body is not copied.
  return *std::move(response);
}

core::Result<GcsObjectList> StorageClient::list_objects(std::string_view bucket, const ObjectQuery& query) const {
  std::string url = std::string(kApi) + "/" + encoded(bucket) + "/o";
  add_param(url, "prefix", query.prefix);
  add_param(url, "delimiter", query.delimiter);
  add_param(url, "pageToken", query.page_token);
  // Without a maximum the parameter is left out and the service picks the page size.
  if (query.max_results) add_param(url, "maxResults", std::to_string(*query.max_results));
  const auto response = TRY(send({.url = url}));
  ObjectsReply reply = TRY(read_reply<ObjectsReply>(response));
  GcsObjectList list{.prefixes = std::move(reply.prefixes), .next_page_token = std::move(reply.next_page_token)};
  for (ObjectItem& item : reply.items) {
    const std::int64_t size = TRY(object_size(item.size));
    auto updated = TRY(shown_time(item.updated));
    // The leaf is copied before the push because `leaf_name` returns a view into `item.name`,
    // which is moved away below.
    std::string name(leaf_name(item.name));
    list.objects.push_back(GcsObject{.name = std::move(name),
                                     .full_path = std::move(item.name),
                                     .size = size,
                                     .content_type = std::move(item.content_type),
                                     .updated = std::move(updated)});
  }
  return list;
}

core::Result<std::vector<GcsBucket>> StorageClient::list_buckets(std::string_view project) const {
  // Buckets are listed at the API root itself, with the project as a query parameter and no bucket
  // in the path.
  const auto response = TRY(send({.url = std::string(kApi) + "?project=" + encoded(project)}));
  BucketsReply reply = TRY(read_reply<BucketsReply>(response));
  std::vector<GcsBucket> buckets;
  for (BucketItem& item : reply.items) {
    auto created = TRY(shown_time(item.time_created));
    buckets.push_back(GcsBucket{.name = std::move(item.name),
                                .location = std::move(item.location),
                                .storage_class = std::move(item.storage_class),
                                .created = std::move(created)});
  }
  return buckets;
}

core::Result<std::string> StorageClient::download(std::string_view bucket, std::string_view object) const {
  // "alt=media" asks for the object's content; without it the service answers with the object's
  // metadata as JSON. The body limit is 256 << 20, or 268,435,456 bytes.
  auto response = TRY(send({.url = object_url(bucket, object) + "?alt=media", .body_limit = kObjectLimit}));
  return std::move(response.body);
}

core::Result<void> StorageClient::upload(std::string_view bucket, std::string_view object, std::string_view bytes,
                                         std::string_view content_type) const {
  // A media upload carries the bytes as the raw request body, so the object's name goes into the
  // query and not the path. Uploading to a name already in use replaces that object.
  const std::string url = std::string(kUploadApi) + "/" + encoded(bucket) + "/o?uploadType=media&name=" + encoded(object);
  // On success the service describes the stored object in its reply; that is dropped, as callers
  // only learn whether the upload worked.
  TRY(send({.method = "POST", .url = url, .headers = {{"Content-Type", std::string(content_type)}}, .body = bytes}));
  return {};
}

}  // namespace solvaro::gcs
