#!/usr/bin/env bash
# Times whole runs of decoding 10 MiB of random bytes that sharutils' uuencode encoded:
# the single-part text, and the same data cut into sections of 150 lines in order and
# reversed, each by uudecode_bench --decode, beside the floor, sharutils' uudecode of the
# single-part text. Checks every output against the original. Builds the optimised tree
# build-bench/ first (or the tree named by VELMORA_BENCH_TREE) and prints the rows of the
# table in bench/README.md.
#
#   bench/uudecode_compare.sh [runs]     (best of `runs` whole runs, default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
tree=${VELMORA_BENCH_TREE:-$here/build-bench}
[ -f "$tree/CMakeCache.txt" ] ||
  cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$tree" -j 6 --target uudecode_bench >/dev/null
bench="$tree/bench/uudecode_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((10 * 1024 * 1024)) /dev/urandom >"$work/data.bin"
uuencode "$work/data.bin" data.bin >"$work/SINGLE.UUE"
"$bench" --make-sections "$work/SINGLE.UUE" "$work/ORDERED.UUE" "$work/REVERSED.UUE"

# The best wall time in milliseconds of `runs` runs of a command, each into an empty
# output directory $work/out.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir "$work/out"
    local t0 t1 us
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    us=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  cmp "$work/out/data.bin" "$work/data.bin"
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

floor=$(best_ms uudecode -o "$work/out/data.bin" "$work/SINGLE.UUE")
echo "| input | decode (ms) | sharutils uudecode (ms) | ratio |"
echo "|---|---|---|---|"
for set in SINGLE ORDERED REVERSED; do
  ms=$(best_ms "$bench" --decode "$work/$set.UUE" "$work/out")
  echo "| $set | $ms | $floor | $(awk -v a="$ms" -v b="$floor" 'BEGIN { printf "%.2f", a / b }') |"
done
echo
"$bench" --benchmark_min_time=0.2
