#!/usr/bin/env bash
# Times whole runs of reading generated JAM areas (100,000 and 1,000,000 messages) and a
# *.MSG directory of 10,000 files beside their floors, `cat` of the same files and
# `ls -f | wc -l` of the directory. Each run is paired with its floor run back to back,
# so a machine loaded by other work slows both alike; the best of `runs` pairs is kept.
# The runs are base_runs (no benchmark library); its start alone is timed beside
# /bin/true, the program `cat` and `ls` start as (not the shell's builtin `true`).
# Builds the Release tree build-release/ first; the areas are made in a scratch
# directory and removed at the end. Prints the rows of the table in bench/README.md.
#
#   bench/jam_compare.sh [runs] [sizes]   (default: 7 runs, sizes "100000 1000000")
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
sizes=${2:-"100000 1000000"}
tree="$here/build-release"
cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j 6 --target base_runs >/dev/null
runs_bin="$tree/bench/base_runs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_us() { echo $(( $(date +%s%N) / 1000 )); }
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

# Runs a command and its floor `runs` times, each pair back to back, and sets best_run
# and best_floor to the best wall times in microseconds. Usage: pair CMD... -- FLOOR...
pair() {
  local cmd=() floor=()
  while [ "$1" != "--" ]; do cmd+=("$1"); shift; done
  shift
  floor=("$@")
  best_run="" best_floor=""
  for _ in $(seq "$runs"); do
    local t0 t1 t2
    t0=$(now_us); "${cmd[@]}" >/dev/null
    t1=$(now_us); "${floor[@]}" >/dev/null
    t2=$(now_us)
    if [ -z "$best_run" ] || [ $((t1 - t0)) -lt "$best_run" ]; then best_run=$((t1 - t0)); fi
    if [ -z "$best_floor" ] || [ $((t2 - t1)) -lt "$best_floor" ]; then best_floor=$((t2 - t1)); fi
  done
}

# Prints one table row: what, size, the pair's times and their ratio.
row() {
  local what=$1 size=$2 floor_name=$3
  local ratio
  ratio=$(awk -v a="$best_run" -v b="$best_floor" 'BEGIN { printf "%.1f", a / b }')
  echo "| $what | $size | $(ms "$best_run") | $floor_name | $(ms "$best_floor") | ${ratio}x |"
}

list_dir() { ls -f "$1" | wc -l; }

echo "| what | size | run (ms) | floor | floor (ms) | ratio |"
echo "|---|---|---|---|---|---|"
pair "$runs_bin" --start -- /bin/true
row "the run program started alone" "-" "/bin/true"
for n in $sizes; do
  base="$work/area$n"
  "$runs_bin" --jam-make-area "$base" "$n"
  cat "$base".* >/dev/null  # warm cache for both sides
  pair "$runs_bin" --jam-open-count "$base" -- cat "$base.jdx" "$base.jlr"
  row "JAM open + count + count unread" "$n msgs" "cat .jdx .jlr"
  pair "$runs_bin" --jam-headers "$base" -- cat "$base.jhr"
  row "JAM every header (from, to, subject)" "$n msgs" "cat .jhr"
  pair "$runs_bin" --jam-texts "$base" -- cat "$base.jdt"
  row "JAM every text through GetLine(79)" "$n msgs" "cat .jdt"
  pair "$runs_bin" --jam-texts-into "$base" -- cat "$base.jdt"
  row "JAM every text through GetLineInto(79)" "$n msgs" "cat .jdt"
  pair "$runs_bin" --jam-view-order "$base" -- /bin/true
  memory=$("$runs_bin" --jam-view-order "$base" | sed 's/^.* ms, //')
  echo "| JAM subject view order, all unread | $n msgs | $(ms "$best_run") | - | - | $memory |"
  rm -f "$base".*
done
dir="$work/msgdir"
mkdir "$dir"
"$runs_bin" --msgdir-make-area "$dir"
pair "$runs_bin" --msgdir-open-count "$dir" -- list_dir "$dir"
row "*.MSG open + count + highest" "10000 files" "ls -f \\| wc -l"
