#!/usr/bin/env bash
# Times whole runs of the nodelist compile beside the floor, `LC_ALL=C sort` of the same
# file, on the real list of 2014 and on a generated list of 100,000 nodes; the peak
# memory of a compiling process; then the lookup benchmarks. Builds the optimised tree
# build-bench/ first. Prints the rows of the table in bench/README.md.
#
#   bench/nodelist_compare.sh [runs]      (best of `runs` whole runs, default 7)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
tree="$here/build-bench"
cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$tree" -j 8 --target nodelist_bench >/dev/null
bench="$tree/bench/nodelist_bench"
shared=$(sed -n 's/^VELMORA_SHARED_DIR:PATH=//p' "$tree/CMakeCache.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/real" "$work/generated" "$work/empty"
cp "$shared/fixtures/nodelist/NODELIST.122" "$work/real/"
"$bench" --make-list "$work/generated"

# The best wall time in milliseconds of `runs` runs of a command.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local t0 t1 ms
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

# Peak resident memory in KiB of one run.
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

echo "| list | lines | compile (ms) | sort (ms) | compile / sort | peak RSS compile (KiB) | peak RSS sort (KiB) |"
echo "|---|---|---|---|---|---|---|"
for kind in real generated; do
  file=$(ls "$work/$kind"/NODELIST.*)
  lines=$(wc -l < "$file")
  compile=$(best_ms "$bench" --compile-once "$work/$kind")
  sort_ms=$(best_ms env LC_ALL=C sort "$file")
  ratio=$(awk -v a="$compile" -v b="$sort_ms" 'BEGIN { printf "%.1f", a / b }')
  mem=$(peak_kb "$bench" --compile-once "$work/$kind")
  mem_sort=$(peak_kb env LC_ALL=C sort "$file")
  echo "| $kind | $lines | $compile | $sort_ms | $ratio | $mem | $mem_sort |"
done
echo
echo "Baseline of the process (no nodelist): $(peak_kb "$bench" --compile-once "$work/empty") KiB"
echo
"$bench" --benchmark_filter='Find|Open' --benchmark_min_time=0.2
