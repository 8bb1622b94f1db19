#!/usr/bin/env bash
# Makes every picture and figure in docs/ from the current code: installs what is missing, builds
# the picture programs, then runs each under a virtual display with the forms' font.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"
docs="$root/docs"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target FormPictures DirectCreatorPicture ModellingPictures
mkdir -p "$docs"

shot() { xvfb-run -a -s "-screen 0 1600x1000x24" "$@"; }

shot "$build/bench/FormPictures" "$root/tests/fixtures/views" "$docs"
shot "$build/bench/ModellingPictures" "$docs"
shot "$build/bench/DirectCreatorPicture" "$docs"
