#!/usr/bin/env bash
# Whole-run time of a budget file of the newer layout beside `cat` of the same file, from the
# page cache, and the run's peak resident memory:
#
#   bash bench/newer_layout_throughput.sh [LAYERS ROWS COLUMNS STEPS]
#
# Builds the optimised program, writes a structured model of 100 x 100 x 100 cells with 10
# time steps by default (bench/make_newer_layout_files.cpp: storage, connection flows, a data
# record, wells, recharge, 1% constant-head cells), its binary grid file and two zone files:
# every cell in zone 1, and 25 zones in blocks. Over several rounds it times in turn `cat` of
# the budget file, `cat` of the budget and grid files, and the program with each zone file, and
# prints the medians, the ratios to `cat` of the budget file, and the peak resident memory
# beside 20 bytes a cell plus 20 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
size=("${@:-100 100 100 10}")
read -r layers rows columns steps <<<"${size[*]}"
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 6 --target varnostelk make_newer_layout_files peak_rss >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench/make_newer_layout_files" "$scratch" "$layers" "$rows" "$columns" "$steps"
program=$(pwd)/$build/varnostelk
peak=$(pwd)/$build/bench/peak_rss
cd "$scratch"
cells=$((layers * rows * columns))
echo "model: $layers x $rows x $columns = $cells cells, $steps time steps; budget file" \
  "$(($(stat -c %s model.cbc) / 1000000)) MB, grid file $(($(stat -c %s model.grb) / 1000000)) MB"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cat model.cbc model.grb >/dev/null
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {print b - a}' 
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
rounds=7
: >cat.t; : >catboth.t; : >one.t; : >blocks.t
for _ in $(seq $rounds); do
  seconds cat model.cbc >>cat.t
  seconds cat model.cbc model.grb >>catboth.t
  seconds "$program" --budget model.cbc --grid model.grb --zones model.zon --listing one.bal >>one.t
  seconds "$program" --budget model.cbc --grid model.grb --zones blocks.zon --listing blocks.bal >>blocks.t
done
cat_s=$(median <cat.t)
printf '%-34s %8.3f s\n' "cat of the budget file" "$cat_s"
printf '%-34s %8.3f s\n' "cat of the budget and grid files" "$(median <catboth.t)"
for run in one blocks; do
  t=$(median <$run.t)
  printf '%-34s %8.3f s  %5.2f x cat\n' "program, zones: $run" "$t" "$(awk -v a="$t" -v b="$cat_s" 'BEGIN {print a / b}')"
done
for zones in model blocks; do
  kb=$("$peak" "$program" --budget model.cbc --grid model.grb --zones $zones.zon --listing x.bal \
    2>&1 >/dev/null | grep -o '[0-9]*' | tail -1)
  printf 'peak resident memory, zones %-6s %8d KB (20 bytes a cell plus 20 MB: %d KB)\n' \
    "$zones:" "$kb" "$(((20 * cells + 20000000) / 1000))"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
