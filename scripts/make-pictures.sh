#!/usr/bin/env bash
# Remakes the pictures in docs/ from the programs in bench/, under a virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/test" --target FormPictures
cd "$root"
xvfb-run -a -s "-screen 0 1600x1000x24" build/test/bench/FormPictures tests/fixtures/views docs
