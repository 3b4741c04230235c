#!/usr/bin/env bash
# absent.sh "RELEASE_OBJECTS" "TEST_LIBRARIES", each a CMake list (";" between files).
# Each seam's name is in some test library and in no release object.
set -euo pipefail
release=${1//;/ }
tested=${2//;/ }
status=0
for name in SOLVARO_TEST_TRANSPORT SOLVARO_TEST_PAGE_SCRIPT SOLVARO_TEST_MOCK_CAMERA; do
  # shellcheck disable=SC2086
  if ! strings $tested | grep "$name" >/dev/null; then
    echo "FAIL: no test library holds $name" >&2
    status=1
  fi
  # shellcheck disable=SC2086
  if strings $release | grep "$name" >/dev/null; then
    echo "FAIL: a release object holds $name" >&2
    status=1
  fi
done
exit $status
