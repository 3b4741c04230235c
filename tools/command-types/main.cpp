// command-types OUTPUT
// Writes the page's types of every native command (see typescript.hpp) to
// OUTPUT, leaving the file untouched when it already holds them, so the
// interface is rebuilt only when a command's types change.
#include <cstdio>
#include <vector>

#include "descriptions.hpp"
#include "pack.hpp"
#include "signatures.hpp"
#include "solvaro/app/commands.hpp"
#include "typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: command-types OUTPUT\n");
    return 2;
  }
  using namespace solvaro::tools;
  std::vector<solvaro::command::Description> descriptions;
  for (auto module : {auth_descriptions(), directory_descriptions(), gcs_descriptions(), jobs_descriptions(),
                      media_descriptions(), media_ai_descriptions(), survey_descriptions(),
                      sync_engine_descriptions(), tray_descriptions(), update_descriptions()}) {
    descriptions.insert(descriptions.end(), module.begin(), module.end());
  }
  core::json::Shapes named;
  const auto commands = signatures(solvaro::app::command_table(), descriptions, named);
  if (!commands) {
    std::fprintf(stderr, "command-types: %s\n", commands.error().message.c_str());
    return 1;
  }
  if (auto written = ui_pack::write_if_changed(argv[1], typescript(*commands, named)); !written) {
    std::fprintf(stderr, "command-types: %s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
