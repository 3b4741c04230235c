#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}
mapfile -t programs < <(find "$build" -type f -name '*_bench' -perm -u+x | sort)
if ((${#programs[@]} == 0)); then
  echo "bench: no benchmarks built"
  exit 0
fi
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true
done
