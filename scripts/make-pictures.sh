#!/usr/bin/env bash
# Makes the README's pictures in docs/ from a test build (bash scripts/run-tests.sh builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test/bench

xvfb-run -a -s "-screen 0 1280x1024x24" "$build/ToolPictures" docs
