#!/usr/bin/env bash
# Makes the README's pictures in docs/: builds the picture programs, then runs each under a
# virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target DirectCreatorPicture
mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bench/DirectCreatorPicture" "$root/docs"
