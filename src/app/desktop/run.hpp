// The program's run: assembles the shell, the plugins and the command table,
// then hands the main thread to the window's event loop until the tray's
// "Quit Solvaro" (exit code 0) or a fatal start-up failure (exit code 101).
#pragma once

#include <string>
#include <vector>

namespace solvaro::desktop {

// Everything the process does; `args` is the whole command line, program path
// included. Returns the exit code.
int run(std::vector<std::string> args);

}  // namespace solvaro::desktop
