#!/usr/bin/env bash
# Runs every benchmark program of a build folder, one after another, then
# times the interface's first paint in the real window and the plan editor's
# redraws in Chromium and in the real window.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}

# Every goal a benchmark checks leaves a row here (figure, measured, goal,
# met or MISSED, and the floor measured beside a goal set below one); the
# run ends with them all in one table, also when a benchmark fails.
export SOLVARO_BENCH_GOALS="$build/bench-goals.tsv"
: >"$SOLVARO_BENCH_GOALS"
summary() {
  local status=$?
  echo
  echo "== summary: every goal this run checked"
  awk -F'\t' '
    BEGIN { print "| figure | measured | goal | met |"; print "|---|---|---|---|" }
    { goal = $3; if ($5 != "") goal = goal " (floor " $5 ")"
      print "| " $1 " | " $2 " | " goal " | " ($4 == "met" ? "met" : ($5 != "" ? "MISSED, the goal below the floor" : "MISSED")) " |"
      if ($4 == "met") met++; else missed++ }
    END { printf "%d goals: %d met, %d missed\n", NR, met, missed }' "$SOLVARO_BENCH_GOALS"
  ((status == 0)) || echo "bench: stopped early (exit $status): the goals after that point were not checked"
}
trap summary EXIT
mapfile -t programs < <(find "$build" -type f -name '*_bench' -perm -u+x | sort)
((${#programs[@]})) || echo "bench: no benchmarks built"
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true
done

runner=(dbus-run-session --)
[ -n "${DISPLAY:-}" ] || runner=(xvfb-run -a -s "-screen 0 1920x1080x24" "${runner[@]}")

# The plan export on the generated house, in Chromium and in the real window.
house=$(find "$build" -type f -name generated-house -perm -u+x | head -1)
if [ -n "$house" ] && [ -x "$build/solvaro" ]; then
  echo "== plan export"
  view="$build/house-view.json"
  "$house" view >"$view"
  log="$build/plan-export.log"
  if ! "${runner[@]}" node "$(dirname "$0")/../interface/bench/plan-export.mjs" "$view" "$build/solvaro" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  grep '^plan export' "$log"
fi

# Stamping a camera frame, in Chromium and in the real window.
if [ -x "$build/solvaro" ]; then
  echo "== camera stamp"
  log="$build/camera-stamp.log"
  if ! "${runner[@]}" node "$(dirname "$0")/../interface/bench/camera-stamp.mjs" "$build/solvaro" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  grep '^camera stamp' "$log"
fi

# The interface in the real window: launch to first paint, fresh data each start,
# and the sign-in page's first paint against the error page's.
if [ -x "$build/solvaro" ]; then
  echo "== interface first paint"
  # The session bus's helpers talk on standard output too: keep only the figure.
  log="$build/first-paint.log"
  if ! "${runner[@]}" node "$(dirname "$0")/../tests/ui/first-paint.mjs" "$build/solvaro" 5 >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  grep -E '^(interface first paint|first paint after navigating)' "$log"
fi

# The plan editor drawing the generated house: Chromium, then the real window.
if [ -n "$house" ] && [ -x "$build/solvaro" ]; then
  echo "== survey canvas"
  log="$build/survey-canvas.log"
  if ! "${runner[@]}" node "$(dirname "$0")/../tests/ui/bench/survey-canvas.mjs" "$build" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  grep -E '^(whole plan|room canvas|DOM nodes|pointer move|real window|WebKitGTK)' "$log"
fi

# The page benchmarks serve this build's own interface.
export SOLVARO_UI_BUILD="$build/interface/dist"

# One page benchmark (under a display, for those that also time the real
# window): its log kept in the build folder, shown whole if it fails, its
# figure lines printed. Arguments after the first three go to the script.
page_bench() {
  local title=$1 script=$2 lines=$3
  shift 3
  echo "== $title"
  local log="$build/$script.log"
  if ! "${runner[@]}" node "$(dirname "$0")/../interface/bench/$script.mjs" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  grep -E "$lines" "$log"
}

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
if [ -x "$tests/solvaro" ] && [ -x "$tests/tests/fakes/solvaro-fakes" ]; then
  page_bench "pdf viewer" pdf-viewer '^pdf viewer' "$tests/solvaro" "$tests/tests/fakes/solvaro-fakes"
else
  page_bench "pdf viewer" pdf-viewer '^pdf viewer'
fi
# A 25 MB upload through the real window's HTTP plugin against curl's PUT of
# the same bytes to the same fake, in this build's copy of the program that
# honours the test transport (the program itself does not).
if [ -x "$build/solvaro-bench-window" ]; then
  page_bench "sales upload" sales-upload '^sales upload' "$build/solvaro-bench-window"
  # A 20 MB document the other way: the plugin's GET into the page against curl's.
  page_bench "document download" document-download '^document download' "$build/solvaro-bench-window"
fi
# The photo gallery: 1,000 photos painted after the library answers and the
# addresses asked for, the summaries over 1,000 analyses, in Chromium; then,
# given the test build, the real window against Chromium.
# The jobs list: 5,000 jobs painted after the store answers and a pill
# switch, in the real window of the test build and in Chromium.
if [ -x "$tests/solvaro" ] && [ -x "$tests/tests/fakes/solvaro-fakes" ]; then
  page_bench "photo gallery" gallery '^gallery' "$tests/solvaro" "$tests/tests/fakes/solvaro-fakes"
  page_bench "jobs list" jobs '^jobs list' "$tests/solvaro" "$tests/tests/fakes/solvaro-fakes"
else
  page_bench "photo gallery" gallery '^gallery'
  page_bench "jobs list" jobs '^jobs list'
fi
# The office's all-jobs screen in Chromium: 5,000 job documents read, a filter keystroke, the list painted.
page_bench "admin jobs" admin-jobs '^admin jobs'
# The leads list in Chromium: 5,000 lead index documents read, a search keystroke with its note, the list's first paint.
page_bench "leads list" leads '^leads'
# The dialler in Chromium: its first paint against the settings page's, and one tick of the call bar's timer.
page_bench dialler dialler '^dialler'
