#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour checks on)
# and runs each for the given number of seconds, starting from its committed seeds.
#   bash scripts/fuzz.sh <seconds> [target …]     (default: every target)
# By default the scene-drawing target runs on its quick path (no window); runs of five minutes or
# more also run FuzzDrawSceneWindow, the same inputs through the shown main window. Both start
# from the seeds of FuzzDrawScene.
# Corpora grow in build/fuzz/corpus/<target>; a crash leaves its input in
# build/fuzz/crashes/<target>/ and makes the script fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: fuzz.sh <seconds> [target ...]}"
shift
readers=(FuzzNotation FuzzSceneFile FuzzLightFile FuzzTextureLibrary FuzzMaterialLibrary
         FuzzExportRecord FuzzModelImport FuzzBitmapFile FuzzImportJournal)
targets=("$@")
if [ $# -eq 0 ]; then
  targets=("${readers[@]}" FuzzDrawScene)
  [ "$seconds" -ge 300 ] && targets+=(FuzzDrawSceneWindow)
fi

build="$root/build/fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORRIK_FUZZ=ON -DNORRIK_TESTS=OFF -DNORRIK_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target "${targets[@]}"

failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  echo "== $t: ${seconds} s"
  if ! LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" QT_QPA_PLATFORM=offscreen \
      "$build/fuzz/$t" -max_total_time="$seconds" -timeout=25 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/seeds/${t%Window}" \
      >"$build/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$build/$t.log"
  fi
  grep -E "^stat::number_of_executed_units|^Done |DONE " "$build/$t.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/crashes/)"
  exit 1
fi
