#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test:
#   build/      the program and the Win32 code (winelib), tests run headless under Wine;
#   build-san/  the portable modules with AddressSanitizer and UndefinedBehaviorSanitizer,
#               their native tests;
#   build-fuzz/ the fuzz targets of fuzz/ (clang, libFuzzer): each replays its seeds and fuzzes a
#               few seconds, so a reader that crashes on a known input fails the run.
# Extra arguments are passed to ctest (e.g. -R engine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVO_WINE=ON -DZUVO_NATIVE_TESTS=OFF
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUVO_WINE=OFF -DZUVO_SANITIZE=ON
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUVO_WINE=OFF \
  -DZUVO_NATIVE_TESTS=OFF -DZUVO_FUZZ=ON

cmake --build build-san -j "$jobs"
cmake --build build -j "$jobs"
cmake --build build --target journey_tools -j "$jobs"
cmake --build build-fuzz --target fuzz_targets -j "$jobs"

stop_wine() { WINEPREFIX="$root/build/wineprefix" wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

status=0
# No file includes a header of a higher layer (cmake/layers.txt).
bash scripts/layers.sh || status=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-san && ctest --output-on-failure -j "$jobs" "$@") || status=1
(cd build && ctest --output-on-failure -j "$jobs" "$@") || status=1
(cd build-fuzz && ctest --output-on-failure -j "$jobs" "$@") || status=1
# The journeys through the program with real input, unless a ctest filter asks for a part only.
if [ $# -eq 0 ]; then
  stop_wine
  ZUVO_JOURNEY_NOBUILD=1 bash scripts/journeys.sh || status=1
fi
exit $status
