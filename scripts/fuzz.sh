#!/usr/bin/env bash
# Builds every libFuzzer target with clang (the fuzz preset) and runs each for
# a bounded time; any crash, leak or sanitizer report fails the run.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
# libstdc++ 12 offers <expected> only when __cpp_concepts says C++20 concepts
# are complete; clang 16 implements what it uses, so the preset says so.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz
mapfile -t targets < <(find build/fuzz -type f -name '*_fuzz' -perm -u+x | sort)
# One fuzzer per core at a time; reports are printed in target order.
run_one() {
  local target=$1 name corpus log
  name=$(basename "$target")
  corpus=build/fuzz/corpus/$name
  log=build/fuzz/$name.log
  mkdir -p "$corpus"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$corpus" >"$log" 2>&1; then
    echo "fuzz: $name ran ${seconds}s over $(find "$corpus" -type f | wc -l) corpus entries, no failure" >"$log.result"
  else
    { echo "fuzz: $name FAILED, see $log"; tail -n 40 "$log"; } >"$log.result"
  fi
}
slots=$(nproc)
rm -f build/fuzz/*.log.result
for target in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= slots )); do wait -n; done
  run_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  result=build/fuzz/$(basename "$target").log.result
  if [[ -f $result ]]; then cat "$result"; else echo "fuzz: $(basename "$target") gave no result"; status=1; fi
  if grep -q '^fuzz: .* FAILED' "$result" 2>/dev/null; then status=1; fi
done
exit $status
