// The update server: manifests and installers the test scripted (by path,
// in World::scripted), served only to the updater's own requests: GET with
// its user agent, and either a manifest request (Accept application/json,
// with a `channel` parameter) or a download (Accept application/octet-stream).
#include "services.hpp"

namespace fakes {

FakeReply update_server(World& world, const FakeRequest& request) {
  const std::optional<std::string> accept = request.header("Accept");
  const bool manifest = accept == "application/json" && request.param("channel").has_value();
  const bool download = accept == "application/octet-stream";
  if (request.method != "GET" || request.header("User-Agent") != "hoptane/0.1.0" || (!manifest && !download)) {
    return FakeReply::text(400, "not an updater request");
  }
  const auto scripted = world.scripted.find("releases.solvaro.test GET " + request.path);
  if (scripted == world.scripted.end()) return FakeReply::text(404, "no release here");
  return scripted->second;
}

}  // namespace fakes
