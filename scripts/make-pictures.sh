#!/usr/bin/env bash
# Makes the README's pictures into docs/ from a build made by scripts/run-tests.sh (build/test).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/build/test/bench"
cd "$root"
xvfb-run -a -s "-screen 0 1600x1000x24" "$bench/ModellingPictures" docs
