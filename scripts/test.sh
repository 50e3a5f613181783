#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test:
#   build-pe/   the program and the Win32 code as Windows programs (MinGW-w64, PE32+), their
#               tests run headless under Wine, the journeys drive its Zuvo.exe, and the Windows
#               package (dist/Zuvo-win32.zip) is made and started from a fresh Wine prefix;
#   build-san/  the portable modules with AddressSanitizer and UndefinedBehaviorSanitizer,
#               their native tests;
#   build-fuzz/ the fuzz targets of fuzz/ (clang, libFuzzer): each replays its seeds and fuzzes a
#               few seconds, so a reader that crashes on a known input fails the run.
# Extra arguments are passed to ctest (e.g. -R engine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The wall time of each phase, printed at the end so that every log shows where the time goes.
phases=()
phase_start=$(date +%s)
phase_done() {
  local now
  now=$(date +%s)
  phases+=("$(printf '%-22s %5d s' "$1" $((now - phase_start)))")
  phase_start=$now
}
print_phases() {
  [ ${#phases[@]} -gt 0 ] || return 0
  echo "phases (wall time):"
  printf '  %s\n' "${phases[@]}"
}
trap print_phases EXIT

bash scripts/setup.sh
# The Windows programs' libraries (libjpeg, libtiff, GoogleTest), cross-built once a build folder.
bash scripts/setup.sh pe-deps build-pe/deps
phase_done "set-up"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=$(nproc)

cmake -S . -B build-pe -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUVO_WINE=OFF -DZUVO_SANITIZE=ON -DZUVO_PCH=ON
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUVO_WINE=OFF \
  -DZUVO_NATIVE_TESTS=OFF -DZUVO_FUZZ=ON -DZUVO_PCH=ON

phase_done "configure"

cmake --build build-san -j "$jobs"
phase_done "build: sanitizers"
cmake --build build-pe -j "$jobs"
cmake --build build-pe --target journey_tools -j "$jobs"
phase_done "build: Windows"
cmake --build build-fuzz --target fuzz_targets -j "$jobs"
phase_done "build: fuzz targets"

stop_wine() {
  local p
  for p in "$root"/build-pe/wineprefix "$root"/build-pe/wineprefix-* "$root"/build-pe/journey/journey-prefix*; do
    if [ -d "$p" ]; then WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true; fi
  done
}
trap 'stop_wine; print_phases' EXIT

status=0
# No file includes a header of a higher layer (cmake/layers.txt).
bash scripts/layers.sh || status=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase_done "layers"
(cd build-san && ctest --output-on-failure -j "$jobs" "$@") || status=1
phase_done "tests: native"
(cd build-pe && ctest --output-on-failure -j "$jobs" "$@") || status=1
phase_done "tests: Windows"
(cd build-fuzz && ctest --output-on-failure -j "$jobs" "$@") || status=1
phase_done "fuzz replay"
# The journeys through the program with real input, and the Windows package made and started
# from a fresh prefix, unless a ctest filter asks for a part only.
if [ $# -eq 0 ]; then
  stop_wine
  ZUVO_JOURNEY_BUILD="$root/build-pe/journey" ZUVO_JOURNEY_NOBUILD=1 bash scripts/journeys.sh || status=1
  phase_done "journeys"
  { bash scripts/package.sh build-pe && bash scripts/package.sh smoke dist/Zuvo-win32.zip build-pe; } || status=1
  phase_done "package"
fi
exit $status
