#!/usr/bin/env bash
# Runs a test preset's suites, as many at once as this machine has cores
# (CTEST_PARALLEL_LEVEL overrides).
#   scripts/ctest.sh PRESET [CTEST_ARGS...]
# A browser or real-window test (labels `interface` and `ui`) that fails runs
# once more: those share one loaded machine with their browsers and windows.
# Any other failure fails the run at once: a sanitizer report that shows only
# on some runs must not pass on a second try.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: scripts/ctest.sh PRESET [CTEST_ARGS...]}
shift
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
failed_log=build/$preset/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
if ctest --preset "$preset" --parallel "$jobs" "$@"; then
  exit 0
fi
if [[ ! -s $failed_log ]]; then
  exit 1
fi
mapfile -t failed < <(cut -d: -f2- "$failed_log")
mapfile -t rerunnable < <(ctest --preset "$preset" -N -L '^(interface|ui)$' "$@" |
  sed -n 's/^ *Test *#[0-9]*: //p')
again=()
for name in "${failed[@]}"; do
  if ! printf '%s\n' "${rerunnable[@]}" | grep -qxF -- "$name"; then
    echo "ctest: $name failed; only browser and window tests run a second time" >&2
    exit 1
  fi
  again+=("$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')")
done
echo "ctest: running once more the browser and window tests that failed: ${failed[*]}"
pattern="^($(IFS='|'; echo "${again[*]}"))\$"
ctest --preset "$preset" --parallel "$jobs" -R "$pattern" "$@"
