#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DNORRIK_TESTS=OFF -DNORRIK_BENCH=OFF
cmake --build "$root/build/release" --target NorrikCAD
exec "$root/build/release/NorrikCAD"
