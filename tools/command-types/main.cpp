// command-types OUTPUT
// Writes the page's types of every native command (see typescript.hpp) to
// OUTPUT, leaving the file untouched when it already holds them, so the
// interface is rebuilt only when a command's types change.
#include <cstdio>
#include <vector>

#include "pack.hpp"
#include "solvaro/app/commands.hpp"
#include "typescript.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: command-types OUTPUT\n");
    return 2;
  }
  core::json::Shapes named;
  std::vector<solvaro::tools::NamedSignature> commands;
  for (const solvaro::command::Command& command : solvaro::app::command_table()) {
    commands.push_back({command.name, command.describe(named)});
  }
  if (auto written = ui_pack::write_if_changed(argv[1], solvaro::tools::typescript(commands, named)); !written) {
    std::fprintf(stderr, "command-types: %s\n", written.error().message.c_str());
    return 1;
  }
  return 0;
}
