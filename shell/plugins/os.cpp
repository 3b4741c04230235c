/*
 * Answers the page's questions about the operating system through a table of commands. Some
 * answers are constants, while the others are read afresh on each call from uname or the
 * environment.
 */
#include "shell/plugins/os.hpp"

#include <sys/utsname.h>

#include <cstdlib>

#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {
namespace {

utsname machine() {
  // Zeroed first, so the fields read as empty strings should uname fail.
  utsname name{};
  ::uname(&name);
  return name;
}

}  // namespace

std::optional<std::string> locale_tag(std::string_view posix_locale) {
  // "language_TERRITORY.codeset@modifier": the codeset and modifier go.
  posix_locale = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  // Tested after the cut, so "C.UTF-8" counts as the C locale too, while "sr_RS@latin" goes on as
  // "sr_RS" and becomes "sr-RS".
  if (posix_locale.empty() || posix_locale == "C" || posix_locale == "POSIX") return std::nullopt;
  std::string tag(posix_locale);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

void OsPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  // Two names share one function: os_type gives the same answer as platform.
  static constexpr Route<OsPlugin> kRoutes[] = {
      {"platform", &OsPlugin::platform}, {"os_type", &OsPlugin::platform},
      {"family", &OsPlugin::family},     {"exe_extension", &OsPlugin::exe_extension},
      {"arch", &OsPlugin::arch},         {"version", &OsPlugin::version},
      {"locale", &OsPlugin::locale},
  };
  route(*this, "os", kRoutes, command, args_json, reply);
}

core::Result<std::string> OsPlugin::platform(std::string_view, const Payload&) {
  return json("linux");
}
core::Result<std::string> OsPlugin::family(std::string_view, const Payload&) {
  return json("unix");
}
core::Result<std::string> OsPlugin::exe_extension(std::string_view, const Payload&) {
  return json("");
}
core::Result<std::string> OsPlugin::arch(std::string_view, const Payload&) {
  return json(machine().machine);
}
core::Result<std::string> OsPlugin::version(std::string_view, const Payload&) {
  return json(machine().release);
}

core::Result<std::string> OsPlugin::locale(std::string_view, const Payload&) {
  // The same order of variables the C library follows for messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset, and the next one is tried.
    if (value == nullptr || *value == '\0') continue;
    if (auto tag = locale_tag(value)) return json(std::move(*tag));
    // The first variable with a value decides, even when it yields no tag: LC_ALL=C with
    // LANG=en_GB.UTF-8 answers null, not "en-GB".
    break;
  }
  return json(nullptr);
}

}  // namespace shell::plugins
