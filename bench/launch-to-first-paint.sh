#!/usr/bin/env bash
# Launch to first paint: starts the editor RUNS times (default 15) under one virtual X server and
# prints the time from each launch to the end of the main window's first paint, then the median.
# Given several builds, it takes turns between them in every round, so that the load of a shared
# machine falls on all of them alike. One round before the counted ones warms the file cache.
#
#     bash bench/launch-to-first-paint.sh [RUNS] [path/to/NorrikCAD ...]
#
# The editor measures itself: NORRIK_QUIT_AFTER_FIRST_PAINT holds the launch moment (nanoseconds
# since the epoch); the editor prints "first paint after <ms> ms" once its window is painted and
# quits (see src/app/main.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
shift || true
exes=()
for exe in "${@:-$root/build/test/NorrikCAD}"; do exes+=("$(realpath "$exe")"); done

if [[ -z "${NORRIK_LAUNCH_BENCH_UNDER_XVFB:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" \
        env NORRIK_LAUNCH_BENCH_UNDER_XVFB=1 QT_QPA_PLATFORM=xcb bash "$0" "$runs" "${exes[@]}"
fi

launch() {
    NORRIK_QUIT_AFTER_FIRST_PAINT="$(date +%s%N)" timeout 60 "$1" 2>/dev/null |
        sed -n 's/^first paint after \([0-9.]*\) ms$/\1/p'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "median of %d runs: %.1f ms (min %.1f, max %.1f)", NR, m, v[1], v[NR] }'
}

for exe in "${exes[@]}"; do launch "$exe" >/dev/null; done
declare -A times
for ((i = 1; i <= runs; i++)); do
    for exe in "${exes[@]}"; do
        t="$(launch "$exe")"
        if [[ -z "$t" ]]; then
            echo "$exe: the editor did not report its first paint" >&2
            exit 1
        fi
        echo "run $i: $t ms  $exe"
        times[$exe]+="$t"$'\n'
    done
done
for exe in "${exes[@]}"; do
    echo "$exe: $(printf '%s' "${times[$exe]}" | median)"
done
