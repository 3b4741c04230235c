#!/usr/bin/env bash
# A build configured without a preset (`cmake -S . -B x && cmake --build x`)
# must hold none of the test seams: the transport override would redirect
# every host and replace the certificate store. Only the core library is
# built, in a fresh tree: it is where the override would be compiled in.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build/plain-check
rm -rf "$tree"
cmake -S . -B "$tree" >/dev/null
cmake --build "$tree" --target core --parallel "${JOBS:-$(nproc)}" >/dev/null
library=$(find "$tree" -name libcore.a -print -quit)
if [[ -z "$library" ]]; then
  echo "plain build: no core library built" >&2
  exit 1
fi
if strings "$library" | grep -q SOLVARO_TEST_TRANSPORT; then
  echo "plain build: $library holds the test transport override" >&2
  exit 1
fi
echo "plain build: no test seam in $library"
