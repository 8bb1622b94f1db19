#!/usr/bin/env bash
# Launch to first paint: starts the editor RUNS times (default 15) under one virtual X server and
# reports, for each launch, the wall-clock time from the launch to the end of the main window's
# first paint and the processor time the editor used until then; then the medians. The floor is
# the smallest Qt Widgets program that opens a maximised window (bench/launch/MinimalWidgets.cpp),
# which the script builds and launches in the same run, taking turns with the editor, so that the
# load of a shared machine falls on all alike; the medians are given as multiples of the floor's.
# Given several builds of the editor it takes turns between all of them. One round before the
# counted ones warms the file cache. The machine's load is printed at the start and the end.
#
#     bash bench/launch-to-first-paint.sh [RUNS] [path/to/NorrikCAD ...]
#
# The X server gets a session bus (dbus-run-session, where installed), as a desktop has one:
# without a bus Qt tries to start one while it builds the menu bar, which costs a fork.
#
# The programs measure themselves: NORRIK_QUIT_AFTER_FIRST_PAINT holds the launch moment
# (nanoseconds since the epoch); the program prints "first paint after <ms> ms (<ms> ms of
# processor time)" once its window is painted, and quits (see src/app/LaunchReport.h).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
shift || true
exes=()
for exe in "${@:-$root/build/test/NorrikCAD}"; do exes+=("$(realpath "$exe")"); done

if [[ -z "${NORRIK_LAUNCH_BENCH_UNDER_XVFB:-}" ]]; then
    floor="$root/build/launch-floor/MinimalWidgets"
    mkdir -p "$(dirname "$floor")"
    # shellcheck disable=SC2046
    c++ -std=c++20 -O2 -fPIC -I"$root/src" "$root/bench/launch/MinimalWidgets.cpp" \
        "$root/src/workspace/forms/AfterFirstPaint.cpp" -o "$floor" \
        $(pkg-config --cflags --libs Qt6Widgets)
    exes=("$floor" "${exes[@]}")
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
median_value() { median | sed 's/ ms.*//'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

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
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "launch to first paint, median of $runs runs:"
floor="${exes[0]}"
floorWall="$(printf '%s' "${wall[$floor]}" | median_value)"
floorCpu="$(printf '%s' "${cpu[$floor]}" | median_value)"
for exe in "${exes[@]}"; do
    w="$(printf '%s' "${wall[$exe]}" | median_value)"
    c="$(printf '%s' "${cpu[$exe]}" | median_value)"
    echo "$exe"
    echo "    wall clock:     $(printf '%s' "${wall[$exe]}" | median), $(ratio "$w" "$floorWall") x the floor"
    echo "    processor time: $(printf '%s' "${cpu[$exe]}" | median), $(ratio "$c" "$floorCpu") x the floor"
done
