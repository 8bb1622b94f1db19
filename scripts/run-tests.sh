#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test; then
# builds the test suite again with AddressSanitizer and UndefinedBehaviorSanitizer and runs it,
# and runs every fuzz target for 60 seconds. A failure anywhere fails the script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/test"
(cd "$root/build/test" && ctest --output-on-failure)

# The same tests with memory and undefined-behaviour checks: any finding ends its test with a
# failure. The leak checker skips what system libraries keep for the life of the process; the
# OpenGL tests run without it, because the driver that Mesa loads and unloads again leaves blocks
# that cannot be traced to any code.
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORRIK_SANITIZE=ON -DNORRIK_BENCH=OFF
cmake --build "$root/build/asan"
(cd "$root/build/asan" &&
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" &&
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" &&
  ctest --output-on-failure -E '^render_gl$' &&
  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R '^render_gl$')

"$root/scripts/fuzz.sh" 60
