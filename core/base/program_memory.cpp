// The program's memory settings (allocator.hpp) applied before main, for the
// programs without a main of the program's own that must measure as it runs:
// the benchmarks. Linked into each by solvaro_bench.
#include "core/base/allocator.hpp"

namespace {

[[gnu::constructor]] void apply_program_memory_settings() {
  core::keep_freed_memory();
}

}  // namespace
