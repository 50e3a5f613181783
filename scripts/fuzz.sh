#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer (the targets of fuzz/, built with clang in
# build-fuzz/).
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
# Runs every target (or the ones named, e.g. dst_read) for SECONDS each (default 60), JOBS of
# them at once (default 1). Each starts from its seeds in fuzz/corpus/<target>/ and from what
# earlier runs found in build-fuzz/fuzz/corpus/<target>/, where new inputs are kept (the seeds in
# the repository are never changed). A crashing input is kept as a file in
# build-fuzz/fuzz/crashes/<target>/; the script lists them at the end and exits non-zero when
# there are any. Each run's log is build-fuzz/fuzz/logs/<target>.log; its last lines give the
# executions and the coverage reached.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=60
jobs=1
while getopts "t:j:h" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash scripts/setup.sh
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZUVO_WINE=OFF -DZUVO_NATIVE_TESTS=OFF -DZUVO_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/corpus/*/; do targets+=("$(basename "$f")"); done
fi

out="$root/build-fuzz/fuzz"
mkdir -p "$out/logs"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1

run() {
  local t=$1
  local program="$out/fuzz_$t"
  if [ ! -x "$program" ]; then
    echo "$t: no such fuzz target (fuzz/$t.cpp, added in fuzz/CMakeLists.txt)" >&2
    return 1
  fi
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  # -fork keeps fuzzing after a crash, so one run can find several; each crash is kept as a file.
  "$program" -fork=1 -ignore_crashes=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$t/" \
    "$out/corpus/$t" "fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 || true
  local line
  line=$(grep -E '^#[0-9]+' "$out/logs/$t.log" | tail -n 1 || true)
  echo "$t: ${line:-no progress line, see $out/logs/$t.log}"
}

running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

crashes=$(find "$out/crashes" -type f 2>/dev/null | sort)
if [ -n "$crashes" ]; then
  echo "Crashing inputs kept:"
  echo "$crashes"
  exit 1
fi
echo "No crashing input."
