#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test; then
# builds the test suite again with AddressSanitizer and UndefinedBehaviorSanitizer and runs it,
# and runs every fuzz target for 60 seconds. A failure anywhere fails the script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/test"
# Every test runs on its own, two at a time, in a new random order each run; the programs' whole
# runs (the tests named "<program>.shuffled") take their tests in a random order too.
jobs=2
(cd "$root/build/test" && ctest --output-on-failure -j"$jobs" --schedule-random)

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
  ctest --output-on-failure -j"$jobs" --schedule-random -LE '^render_gl_tests$' &&
  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" --schedule-random \
    -L '^render_gl_tests$')

"$root/scripts/fuzz.sh" 60
