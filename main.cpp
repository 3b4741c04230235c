// Process entry: everything happens in run.
#include "desktop/run.hpp"

int main(int argc, char** argv) {
  return solvaro::desktop::run({argv, argv + argc});
}
