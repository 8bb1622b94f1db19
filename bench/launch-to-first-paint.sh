#!/usr/bin/env bash
# Launch to first paint: starts the editor RUNS times (default 15) under one virtual X server and
# reports, for each launch, the wall-clock time from the launch to the end of the main window's
# first paint and the processor time the editor used until then; then the medians. Given several
# builds it takes turns between them in every round, so that the load of a shared machine falls
# on all of them alike. One round before the counted ones warms the file cache.
#
#     bash bench/launch-to-first-paint.sh [RUNS] [path/to/NorrikCAD ...]
#
# The X server gets a session bus (dbus-run-session, where installed), as a desktop has one:
# without a bus Qt tries to start one while it builds the menu bar, which costs a fork.
#
# The editor measures itself: NORRIK_QUIT_AFTER_FIRST_PAINT holds the launch moment (nanoseconds
# since the epoch); the editor prints "first paint after <ms> ms (<ms> ms of processor time)"
# once its window is painted, and quits (see src/app/main.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
shift || true
exes=()
for exe in "${@:-$root/build/test/NorrikCAD}"; do exes+=("$(realpath "$exe")"); done

if [[ -z "${NORRIK_LAUNCH_BENCH_UNDER_XVFB:-}" ]]; then
    bus=()
    if command -v dbus-run-session >/dev/null; then bus=(dbus-run-session --); fi
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "${bus[@]}" \
        env NORRIK_LAUNCH_BENCH_UNDER_XVFB=1 QT_QPA_PLATFORM=xcb bash "$0" "$runs" "${exes[@]}"
fi

# "<wall ms> <processor ms>" of one launch, nothing when the editor did not report.
launch() {
    NORRIK_QUIT_AFTER_FIRST_PAINT="$(date +%s%N)" timeout 60 "$1" 2>/dev/null |
        sed -n 's/^first paint after \([0-9.]*\) ms (\([0-9.]*\) ms of processor time)$/\1 \2/p'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f ms (min %.1f, max %.1f)", m, v[1], v[NR] }'
}

for exe in "${exes[@]}"; do launch "$exe" >/dev/null; done
declare -A wall cpu
for ((i = 1; i <= runs; i++)); do
    for exe in "${exes[@]}"; do
        read -r w c <<<"$(launch "$exe")" || true
        if [[ -z "${w:-}" ]]; then
            echo "$exe: the editor did not report its first paint" >&2
            exit 1
        fi
        echo "run $i: $w ms, $c ms of processor time  $exe"
        wall[$exe]+="$w"$'\n'
        cpu[$exe]+="$c"$'\n'
    done
done
echo "launch to first paint, median of $runs runs:"
for exe in "${exes[@]}"; do
    echo "$exe"
    echo "    wall clock:     $(printf '%s' "${wall[$exe]}" | median)"
    echo "    processor time: $(printf '%s' "${cpu[$exe]}" | median)"
done
