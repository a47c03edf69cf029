#!/usr/bin/env bash
# Times whole runs of opening a generated Squish area of 100,000 messages, counting it and
# counting the unread messages from the middle, beside the floor, `cat` of its .sqi and
# .sql files; the peak memory of each; then the in-process benchmarks. Builds the
# optimised tree build-bench/ first. Prints the rows of the table in bench/README.md.
#
#   bench/squish_compare.sh [runs]      (best of `runs` whole runs, default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
tree="$here/build-bench"
cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$tree" -j 8 --target squish_bench >/dev/null
bench="$tree/bench/squish_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --make-area "$work"
base="$work/area"

# The best wall time in milliseconds of `runs` runs of a command.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local t0 t1 us
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    us=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

# Peak resident memory in KiB of one run.
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

open_ms=$(best_ms "$bench" --open-count "$base")
cat_ms=$(best_ms cat "$base.sqi" "$base.sql")
ratio=$(awk -v a="$open_ms" -v b="$cat_ms" 'BEGIN { printf "%.1f", a / b }')
echo "| messages | open + count + unread (ms) | cat .sqi .sql (ms) | ratio | peak RSS (KiB) | peak RSS cat (KiB) |"
echo "|---|---|---|---|---|---|"
echo "| 100,000 | $open_ms | $cat_ms | $ratio | $(peak_kb "$bench" --open-count "$base") | $(peak_kb cat "$base.sqi" "$base.sql") |"
echo
"$bench" --benchmark_min_time=0.2
