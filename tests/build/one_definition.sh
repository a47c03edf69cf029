#!/usr/bin/env bash
# Fails when one function or variable is defined by two object files of our static
# libraries. The linker takes whichever it meets first, so such a pair silently runs
# the wrong code.
set -euo pipefail
build=${1:?usage: one_definition.sh BUILD_DIR}
mapfile -t libs < <(find "$build/src" -name 'lib*.a' | sort)
[ "${#libs[@]}" -gt 0 ] || { echo "no libraries under $build/src"; exit 1; }
dups=$(for lib in "${libs[@]}"; do
         nm --defined-only --extern-only "$lib" 2>/dev/null |
           awk -v lib="$(basename "$lib")" '/:$/ {obj=$1; next} $2 ~ /^[TDBR]$/ {print $3, lib ":" obj}'
       done | sort | awk '{n[$1]++; w[$1]=w[$1] " " $2} END {for (s in n) if (n[s] > 1) print s w[s]}')
if [ -n "$dups" ]; then
  echo "defined more than once:"
  echo "$dups" | while read -r sym where; do echo "  $(echo "$sym" | c++filt) in $where"; done
  exit 1
fi
echo "every symbol of ${#libs[@]} libraries is defined once"
