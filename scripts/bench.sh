#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another, then
# times the interface's first paint in the real window, the plan editor's
# redraws in Chromium and in the real window, and the page benchmarks. A step
# that fails shows its log and the run goes on; the run fails at its end when
# a step failed or a goal was not run, never for a missed goal alone.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}
here=$(dirname "$0")

# Every goal a benchmark declares leaves a row here before it measures, and
# another once it is checked (figure, measured, goal, met, MISSED or not run,
# and the floor measured beside a goal set below one). The run ends with them
# all in one table, a goal declared and never checked reading "not run".
export SOLVARO_BENCH_GOALS="$build/bench-goals.tsv"
: >"$SOLVARO_BENCH_GOALS"
failed=()
summary() {
  local status=$? verdict=0
  ((status == 0)) || failed+=("bench.sh itself, stopped early (exit $status)")
  echo
  echo "== summary: every goal this run declared"
  node "$here/../interface/bench/summary.mjs" "$SOLVARO_BENCH_GOALS" "${failed[@]}" || verdict=$?
  exit "$verdict"
}
trap summary EXIT

# The benchmark programs the build makes, as CMake lists them: one missing
# from the folder fails the run (its goals are declared in the program).
list="$build/benchmarks.txt"
if [ ! -f "$list" ]; then
  echo "bench: $list is missing: configure $build with the bench preset" >&2
  exit 1
fi
mapfile -t names <"$list"
((${#names[@]})) || echo "bench: no benchmarks built"
for name in "${names[@]}"; do
  echo "== $name"
  program=$(find "$build" -type f -name "$name" -perm -u+x | head -1)
  if [ -z "$program" ]; then
    echo "bench: $name is not in $build" >&2
    failed+=("$name (not built)")
    continue
  fi
  "$program" --benchmark_counters_tabular=true || failed+=("$name (exit $?)")
done

runner=(dbus-run-session --)
[ -n "${DISPLAY:-}" ] || runner=(xvfb-run -a -s "-screen 0 1920x1080x24" "${runner[@]}")

# One script (under a display, for those that also time the real window): its
# log kept in the build folder, its figure lines printed, and shown whole if it
# fails. Arguments after the first three go to the script.
script_bench() {
  local title=$1 script=$2 lines=$3 status=0
  shift 3
  echo "== $title"
  local log
  log="$build/$(basename "$script" .mjs).log"
  "${runner[@]}" node "$script" "$@" >"$log" 2>&1 || status=$?
  grep -E "$lines" "$log" || true
  if ((status != 0)); then
    cat "$log" >&2
    failed+=("$title (exit $status)")
  fi
}
# A page benchmark of interface/bench.
page_bench() {
  local title=$1 script=$2
  shift 2
  script_bench "$title" "$here/../interface/bench/$script.mjs" "$@"
}

# Each script runs whether or not the programs it times are here: it declares
# its goals first, so those it cannot measure read "not run".
solvaro=""
[ -x "$build/solvaro" ] && solvaro="$build/solvaro"
house=$(find "$build" -type f -name generated-house -perm -u+x | head -1)

# The plan export on the generated house, in Chromium and in the real window.
plan=()
if [ -n "$house" ] && "$house" view >"$build/house-view.json"; then
  plan=("$build/house-view.json" ${solvaro:+"$solvaro"})
fi
page_bench "plan export" plan-export '^plan export' "${plan[@]}"

# Stamping a camera frame, in Chromium and in the real window.
page_bench "camera stamp" camera-stamp '^camera stamp' ${solvaro:+"$solvaro"}

# The interface in the real window: launch to first paint, fresh data each start,
# and the sign-in page's first paint against the error page's. The session
# bus's helpers talk on standard output too: only the figures are printed.
script_bench "interface first paint" "$here/../tests/ui/first-paint.mjs" \
  '^(interface first paint|first paint after navigating)' ${solvaro:+"$solvaro" 5}

# The plan editor drawing the generated house: Chromium, then the real window.
script_bench "survey canvas" "$here/../tests/ui/bench/survey-canvas.mjs" \
  '^(whole plan|room canvas|DOM nodes|pointer move|real window|WebKitGTK)' "$build"

# The page benchmarks serve this build's own interface.
export SOLVARO_UI_BUILD="$build/interface/dist"

# Live data into the stores, in Chromium.
page_bench "live data" realtime '^live data'
# Desktop alerts: a lead index delivered again through the alerts and the tray count, in Chromium.
page_bench alerts alerts '^alerts'
# The sales rules in Chromium: folding a book of people, and the UK clock's cache.
page_bench "sales rules" sales-rules '^sales'
# The sales API in Chromium: a fresh read of 100 people through the cache.
page_bench "sales api" sales-api '^sales api'
# The people page in Chromium: one announced change over 2,000 listed people.
page_bench people people '^people'
# The calendar in Chromium: a month of 600 items and a week of 200 overlapping ones laid out.
page_bench calendar calendar '^calendar'
# The person panel in Chromium: a long conversation's timeline rows, a long text's length.
page_bench "person panel" person-panel '^person panel'
# The call inbox in Chromium: reading 5,000 items against parsing their text.
page_bench "call inbox" call-inbox '^call inbox'
# The activity page in Chromium: the work lists of 500 items, a call log's first page merged into 500 rows.
page_bench activity activity '^activity'
# The roof layout rules in Chromium: a dragged panel, filling to a usage, the sunlight readout.
page_bench "roof rules" roof-rules '^roof'
# The page's analysis cache in Chromium: its size, filling it, one write.
page_bench "media cache" media-cache '^media cache'
# Test results: the check and form validation in Node, the record's first paint in Chromium.
# The bench build's own ui-serve when it has one, else the ci build's.
[ -x "$build/tools/ui-serve/ui-serve" ] && export SOLVARO_UI_SERVE="$build/tools/ui-serve/ui-serve"
page_bench "test results" test-results '^(test results|form validation)'
# The form renderer in Chromium: a long form's first paint against a one-section form's, and a keystroke.
page_bench "forms renderer" forms-renderer '^forms renderer'
# The compliance document library: the screen's figures in Node, its list's first paint in Chromium.
page_bench "compliance library" compliance-library '^compliance'
# The website's screens in Chromium: the blog posts list and the tutorials library.
page_bench "website screens" website-screens '^website'
# The quotes list in Chromium: 1,000 quotes in month groups against 100, first paint.
page_bench "quotes list" quotes '^quotes list'
# The document viewer on a 50-page PDF: Chromium, then the real window of the
# test build beside this one (only a test build signs a subcontractor in
# against the fakes; `make bench` builds it).
tests="$(dirname "$build")/ci"
test_build=()
if [ -x "$tests/solvaro" ] && [ -x "$tests/tests/fakes/solvaro-fakes" ]; then
  test_build=("$tests/solvaro" "$tests/tests/fakes/solvaro-fakes")
fi
page_bench "pdf viewer" pdf-viewer '^pdf viewer' "${test_build[@]}"
# A 25 MB upload through the real window's HTTP plugin against curl's PUT of
# the same bytes to the same fake, in this build's copy of the program that
# honours the test transport (the program itself does not).
window=""
[ -x "$build/solvaro-bench-window" ] && window="$build/solvaro-bench-window"
page_bench "sales upload" sales-upload '^sales upload' ${window:+"$window"}
# A 20 MB document the other way: the plugin's GET into the page against curl's.
page_bench "document download" document-download '^document download' ${window:+"$window"}
# The photo gallery: 1,000 photos painted after the library answers and the
# addresses asked for, the summaries over 1,000 analyses, in Chromium; then,
# given the test build, the real window against Chromium.
page_bench "photo gallery" gallery '^gallery' "${test_build[@]}"
# The jobs list: 5,000 jobs painted after the store answers and a pill
# switch, in the real window of the test build and in Chromium.
page_bench "jobs list" jobs '^jobs list' "${test_build[@]}"
# The office's all-jobs screen in Chromium: 5,000 job documents read, a filter keystroke, the list painted.
page_bench "admin jobs" admin-jobs '^admin jobs'
# The leads list in Chromium: 5,000 lead index documents read, a search keystroke with its note, the list's first paint.
page_bench "leads list" leads '^leads'
# The dialler in Chromium: its first paint against the settings page's, and one tick of the call bar's timer.
page_bench dialler dialler '^dialler'
