/*
 * Turns a scenario document into state inside a FakeCloud and turns a logged request back into
 * JSON. Projects come first, because their documents are stored under a project that must already
 * exist; the remaining world data follows in one with_world callback, and faults are queued last
 * through push_fault. Nothing is rolled back: when a member is wrong, the sections before it have
 * already been applied, so a caller that catches the error holds a partly filled cloud.
 */
#include "scenario.hpp"

#include <stdexcept>

namespace fakes {

namespace {

// A missing key yields a shared static empty array, so callers can loop without a check. Otherwise
// the result refers into the scenario itself and must not outlive it. A key that is present but
// null is not an array and throws.
const nlohmann::json& list(const nlohmann::json& scenario, const char* key) {
  static const nlohmann::json empty = nlohmann::json::array();
  if (!scenario.contains(key)) return empty;
  if (!scenario[key].is_array()) throw std::runtime_error(std::string("scenario: \"") + key + "\" must be an array");
  return scenario[key];
}

// Header values must be JSON strings; a number such as 5 makes get throw a type error, which
// apply_scenario rethrows as a runtime_error. Being object members, the names cannot repeat.
HeaderList headers_of(const nlohmann::json& item) {
  HeaderList headers;
  if (item.contains("headers")) {
    for (const auto& [name, value] : item["headers"].items()) headers.emplace_back(name, value.get<std::string>());
  }
  return headers;
}

// The body is taken as a string, not as nested JSON. An item with none of these members gives
// status 200, no headers, an empty body and application/json.
FakeReply reply_of(const nlohmann::json& item) {
  return FakeReply{.status = item.value("status", 200),
                   .headers = headers_of(item),
                   .body = item.value("body", ""),
                   .content_type = item.value("content_type", "application/json")};
}

}  // namespace

void apply_scenario(FakeCloud& cloud, const nlohmann::json& scenario) {
  if (!scenario.is_object()) throw std::runtime_error("scenario: the document must be an object");
  try {
    for (const auto& p : list(scenario, "projects")) {
      Project& project = cloud.add_project(p.at("id").get<std::string>(), p.at("api_key").get<std::string>(),
                                           p.value("bucket", ""));
      (void)project;
      // The users belong to the project just added, so this loop has to come after add_project.
      for (const auto& u : p.value("users", nlohmann::json::array())) {
        cloud.add_user(p.at("id").get<std::string>(),
                       User{u.at("uid").get<std::string>(), u.at("email").get<std::string>(),
                            u.at("password").get<std::string>(), u.value("disabled", false)});
      }
      // The project is looked up again by id inside the callback instead of through the reference
      // from add_project.
      cloud.with_world([&](World& world) {
        Project& stored = world.projects.at(p.at("id").get<std::string>());
        // The copy needs a name: items() keeps a reference to the object it walks, and a temporary
        // from value() would be gone before the loop body runs.
        const nlohmann::json documents = p.value("documents", nlohmann::json::object());
        for (const auto& [path, fields] : documents.items()) {
          const std::string now = world.now_rfc3339();
          // Both times come from the same string, so a seeded document starts with equal times.
          stored.documents[path] = Document{fields, now, now};
        }
      });
    }
    cloud.with_world([&](World& world) {
      for (const auto& c : list(scenario, "cloudflare")) {
        CloudflareTenant tenant{.host = c.at("host").get<std::string>(),
                                .secret = c.at("secret").get<std::string>(),
                                .prefix = c.value("prefix", "")};
        for (const auto& u : c.value("users", nlohmann::json::array())) {
          // Users are keyed by e-mail, so a repeated address replaces the earlier user.
          tenant.users[u.at("email").get<std::string>()] =
              CloudflareUser{u.at("user_id").get<std::string>(), u.at("password").get<std::string>(), u.value("role", "subcontractor")};
        }
        tenant.jobs = c.value("jobs", nlohmann::json::array());
        // std::move is just a cast here; the subscript reads tenant.host before the assignment
        // empties the tenant. A second entry with the same host replaces the whole tenant, users
        // and jobs included.
        world.cloudflare[tenant.host] = std::move(tenant);
      }
      // Held in a named variable for the same lifetime reason as the documents above.
      const nlohmann::json directory = scenario.value("directory", nlohmann::json::object());
      for (const auto& [email, companies] : directory.items()) {
        world.directory[email] = companies;
      }
      for (const auto& c : list(scenario, "oauth_clients")) {
        // An absent secret becomes nullopt, which stays distinct from an empty string.
        world.oauth_clients[c.at("id").get<std::string>()] =
            OAuthClient{c.at("id").get<std::string>(),
                        c.contains("secret") ? std::optional(c["secret"].get<std::string>()) : std::nullopt};
      }
      if (scenario.contains("google_user")) {
        world.google_user = GoogleUser{scenario["google_user"].at("sub").get<std::string>(),
                                       scenario["google_user"].at("email").get<std::string>()};
      }
      for (const auto& host : list(scenario, "admin_hosts")) world.admin_hosts.insert(host.get<std::string>());
      if (scenario.contains("gemini_reply")) world.gemini_reply = scenario["gemini_reply"];
      for (const auto& r : list(scenario, "gemini_replies")) {
        // "json" wins over "body", and then the item's headers and content_type are not read.
        // Replies keep the order of the array.
        world.gemini_replies.push_back(r.contains("json") ? FakeReply::json(r.value("status", 200), r["json"]) : reply_of(r));
      }
      for (const auto& o : list(scenario, "objects")) {
        // The bucket need not belong to a project in the scenario. The download token is random,
        // so a test cannot know it from the document.
        world.buckets[o.at("bucket").get<std::string>()][o.at("name").get<std::string>()] =
            StoredObject{o.value("text", ""), o.value("content_type", "application/octet-stream"), random_token(16),
                         world.now_rfc3339()};
      }
      for (const auto& r : list(scenario, "routes")) {
        // The key is host, method and path joined by single spaces, such as "h GET /x"; a later
        // route with the same key replaces the earlier one.
        world.scripted[r.at("host").get<std::string>() + " " + r.value("method", "GET") + " " + r.at("path").get<std::string>()] =
            reply_of(r);
      }
    });
    // Faults are pushed in array order, after the with_world callback has returned.
    for (const auto& f : list(scenario, "faults")) {
      const std::string kind = f.at("kind").get<std::string>();
      Fault fault;
      if (kind == "reply") {
        fault = Fault{.kind = Fault::Kind::Reply, .reply = reply_of(f)};
      } else if (kind == "delay") {
        fault = Fault::wait(std::chrono::milliseconds(f.at("delay_ms").get<std::int64_t>()));
      } else if (kind == "drop") {
        fault = Fault::drop();
      } else if (kind == "cut") {
        // Unlike a plain reply, this kind also requires cut_after; leaving it out throws.
        fault = Fault::cut(reply_of(f), f.at("cut_after").get<std::size_t>());
      } else if (kind == "raw") {
        fault = Fault::raw_bytes(f.at("raw").get<std::string>());
      } else if (kind == "drop_after_store") {
        fault = Fault::drop_after_store();
      } else if (kind == "hold_after_store") {
        fault = Fault::hold_after_store();
      } else if (kind == "endless") {
        fault = Fault::endless();
      } else {
        // This is not a json::exception, so it passes the catch below unchanged and does not get
        // the "scenario: " prefix twice.
        throw std::runtime_error("scenario: unknown fault kind \"" + kind + "\"");
      }
      cloud.push_fault(Route{f.at("host").get<std::string>(), f.value("path", ""), f.value("method", "")}, std::move(fault));
    }
  } catch (const nlohmann::json::exception& e) {
    // Missing members and wrong types surface here, which keeps the promise that callers see a
    // std::runtime_error.
    throw std::runtime_error(std::string("scenario: ") + e.what());
  }
}

nlohmann::json logged_request_json(const LoggedRequest& request) {
  nlohmann::json headers = nlohmann::json::array();
  // Name and value go in as a two-element array, not as an object member, so repeated headers and
  // their order survive.
  for (const auto& [name, value] : request.headers) headers.push_back({name, value});
  return {{"host", request.host},
          {"method", request.method},
          {"path", request.path},
          {"query", request.query},
          {"headers", headers},
          {"body_base64", base64(request.body)},  // bodies need not be UTF-8
          {"arrival_ms", std::chrono::duration_cast<std::chrono::milliseconds>(request.arrival.time_since_epoch()).count()}};
}

}  // namespace fakes
