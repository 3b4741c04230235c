// Process entry: everything happens in run.
#include "core/base/allocator.hpp"
#include "desktop/run.hpp"

int main(int argc, char** argv) {
  core::keep_freed_memory();
  return solvaro::desktop::run({argv, argv + argc});
}
