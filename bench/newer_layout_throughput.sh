#!/usr/bin/env bash
# Whole-run time of a budget file of the newer layout beside `cat` of its budget and grid files,
# from the page cache, beside another build of the program when one is given, and the run's
# peak resident memory, all in one run:
#
#   bash bench/newer_layout_throughput.sh [LAYERS ROWS COLUMNS STEPS]
#
# Builds the optimised program, writes a structured model of 100 x 100 x 100 cells with 10
# time steps by default (bench/make_newer_layout_files.cpp: storage, connection flows, a data
# record, wells, recharge, 1% constant-head cells), its binary grid file and four zone files:
#   one          every cell in zone 1;
#   blocks       25 zones in blocks of the rows and columns by layer halves (17% of the cells
#                at a zone's edge);
#   modeller25   25 zones in blocks of 10 x 10 x 10 cells, as a modeller draws them (44%);
#   modeller999  999 zones in the same blocks (45%, --max-zones 999).
# Each is run on the files in two forms, over rounds that take every run in turn:
#   read back  the files dropped from the page cache and read back from disk once (the system
#              keeps them in large pieces), then run from the cache;
#   fresh      copies written 4 KB at a time just before the rounds, as a flow model leaves its
#              files (the system keeps them in 4 KB pages), run from the cache.
# It prints the medians of the times and of each round's ratios to `cat` of the budget and grid
# files of the same form (and program / baseline), the fixed cost of a run (the grid file read
# and checked, the zones set up, next to nothing read from the budget file: wells.cbc), and the
# peak resident memory beside 20 bytes a cell plus 20 MB; and checks that every run writes the
# same listing in both forms and, with a baseline, the same as the baseline. Other work on the
# machine slows every command of a round alike, so the ratios are steadier than the times; the
# load average is printed before and after. A file is dropped from the cache with
# posix_fadvise(POSIX_FADV_DONTNEED) (dd iflag=nocache), which needs no privilege.
#
# Settings: BASELINE (another build of the program), BUILD_DIR (default build/release), ROUNDS
# (default 7), CASES (default "one blocks modeller25 modeller999"), TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
size=("${@:-100 100 100 10}")
read -r layers rows columns steps <<<"${size[*]}"
build=${BUILD_DIR:-build/release}
rounds=${ROUNDS:-7}
cases=${CASES:-"one blocks modeller25 modeller999"}
baseline=""
if [ -n "${BASELINE:-}" ]; then
  baseline=$(realpath "$BASELINE")
  [ -x "$baseline" ] || { echo "not a program: $BASELINE" >&2; exit 2; }
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 6 --target varnostelk make_newer_layout_files peak_rss >/dev/null
program=$(realpath "$build/varnostelk")
peak=$(realpath "$build/bench/peak_rss")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnostelk-newer.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
back=$scratch/back
fresh=$scratch/fresh
mkdir -p "$back" "$fresh"
edges=$("$build/bench/make_newer_layout_files" "$back" "$layers" "$rows" "$columns" "$steps")
cells=$((layers * rows * columns))

load() { cut -d ' ' -f 1-3 /proc/loadavg; }
# Seconds taken by a command, from the shell's microsecond clock.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }
drop_from_cache() {
  sync "$1"
  dd if="$1" iflag=nocache count=0 status=none
}
zone_file() { [ "$1" = one ] && echo model.zon || echo "$1.zon"; }
options_of() { [ "$1" = modeller999 ] && echo "--max-zones 999" || true; }
# run PROGRAM FOLDER CASE [BUDGET_FILE]: the listing goes to FOLDER/CASE.WHO.bal; the program
# runs under the command of `prefix` when it has one.
prefix=()
run() {
  local who=$1 dir=$2 zones=$3 budget=${4:-model.cbc} exe=$program
  [ "$who" = baseline ] && exe=$baseline
  # shellcheck disable=SC2046
  (cd "$dir" && "${prefix[@]}" "$exe" --budget "$budget" --grid model.grb --zones "$back/$(zone_file "$zones")" \
    --listing "$zones.$who.bal" $(options_of "$zones"))
}
cat_files() { cat "$1/model.cbc" "$1/model.grb"; }

# Read back: out of the cache, then read from disk once. Fresh: written in 4 KB pieces, as a
# flow model writes a record at a time through its runtime's buffer, then put on disk so that
# write-back does not run beside the rounds.
for file in model.cbc model.grb; do
  drop_from_cache "$back/$file"
  cat "$back/$file" >/dev/null
  dd if="$back/$file" of="$fresh/$file" bs=4096 status=none
  sync "$fresh/$file"
done
cp "$back/wells.cbc" "$fresh/wells.cbc"

echo "$(nproc) cores, load average $(load); $rounds rounds, medians"
echo "program:  $program"
[ -n "$baseline" ] && echo "baseline: $baseline"
echo "model: $layers x $rows x $columns = $cells cells, $steps time steps; budget file" \
  "$(awk -v b="$(stat -c %s "$back/model.cbc")" 'BEGIN { printf "%.1f", b / 1e6 }') MB, grid file" \
  "$(awk -v b="$(stat -c %s "$back/model.grb")" 'BEGIN { printf "%.1f", b / 1e6 }') MB; $edges"

whos=(program)
[ -n "$baseline" ] && whos+=(baseline)
# Every run once, and the listings compared.
same=""
for zones in $cases; do
  for form in back fresh; do
    for who in "${whos[@]}"; do
      run "$who" "$scratch/$form" "$zones" || { echo "$zones: the $who failed ($form)" >&2; exit 1; }
    done
    cmp -s "$back/$zones.program.bal" "$scratch/$form/$zones.program.bal" ||
      same+=" $zones $form: LISTING DIFFERS FROM READ BACK"
    if [ -n "$baseline" ]; then
      cmp -s "$scratch/$form/$zones.program.bal" "$scratch/$form/$zones.baseline.bal" ||
        same+=" $zones $form: LISTINGS DIFFER FROM THE BASELINE"
    fi
  done
done
if [ -z "$same" ]; then
  same="listings identical in both forms"
  [ -n "$baseline" ] && same+=", and to the baseline's"
fi
echo "$same"

for ((round = 1; round <= rounds; round++)); do
  for form in back fresh; do
    t_cat=$(seconds cat_files "$scratch/$form")
    echo "$t_cat" >>"$scratch/times.cat.$form"
    for zones in $cases; do
      # The two programs take turns at going first.
      order=("${whos[@]}")
      ((round % 2 == 0)) && [ -n "$baseline" ] && order=(baseline program)
      for who in "${order[@]}"; do
        t=$(seconds run "$who" "$scratch/$form" "$zones")
        echo "$t" >>"$scratch/times.$who.$zones.$form"
        ratio "$t" "$t_cat" >>"$scratch/ratios.$who.$zones.$form"
        eval "t_$who=$t"
      done
      if [ -n "$baseline" ]; then
        # shellcheck disable=SC2154
        ratio "$t_program" "$t_baseline" >>"$scratch/ratios.versus.$zones.$form"
      fi
    done
  done
  for who in "${whos[@]}"; do
    seconds run "$who" "$back" one wells.cbc >>"$scratch/times.$who.fixed"
  done
done

for form in back fresh; do
  [ $form = back ] && echo "read back:" || echo "fresh (written in 4 KB pieces):"
  printf '  %-40s %8.4f s\n' "cat of the budget and grid files" "$(median <"$scratch/times.cat.$form")"
  for zones in $cases; do
    for who in "${whos[@]}"; do
      printf '  %-40s %8.4f s  x%5.2f cat\n' "$who, zones $zones" \
        "$(median <"$scratch/times.$who.$zones.$form")" \
        "$(median <"$scratch/ratios.$who.$zones.$form")"
    done
    if [ -n "$baseline" ]; then
      printf '  %-40s x%.3f\n' "  program / baseline" "$(median <"$scratch/ratios.versus.$zones.$form")"
    fi
  done
done
echo "fixed cost (grid file read and checked, one zone, wells.cbc alone):"
for who in "${whos[@]}"; do
  printf '  %-40s %8.1f ms  (%.1f ms per million cells)\n' "$who" \
    "$(awk -v t="$(median <"$scratch/times.$who.fixed")" 'BEGIN { print 1000 * t }')" \
    "$(awk -v t="$(median <"$scratch/times.$who.fixed")" -v c="$cells" 'BEGIN { print 1e9 * t / c }')"
done
echo "peak resident memory (20 bytes a cell plus 20 MB: $(((20 * cells + 20000000) / 1000)) KB):"
for zones in $cases; do
  for who in "${whos[@]}"; do
    prefix=("$peak")
    kb=$(run "$who" "$back" "$zones" 2>&1 >/dev/null | grep -o '[0-9]*' | tail -1)
    prefix=()
    printf '  %-40s %8d KB\n' "$who, zones $zones" "$kb"
  done
done
echo "load average after: $(load)"
