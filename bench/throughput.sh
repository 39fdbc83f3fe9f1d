#!/usr/bin/env bash
# Whole-run throughput beside `cat` of the same budget file, beside a read floor and, when one
# is given, beside another build of the program, all from the page cache and in one run.
#
#   bash bench/throughput.sh [BASELINE_PROGRAM]
#
# Builds the optimised program, writes the benchmark runs into a scratch directory (a grid of
# 200 x 250 x 20 cells with 10 time steps, one of 100 x 125 x 20 cells with 40; nine records a
# time step; each once with a zone file of zone runs "100*1 80*2" and once with one number a
# cell; and a grid of 200 x 250 x 200 cells, 10,000,000, with 5 time steps, run with
# --max-cells, whose MB/s is set beside that of the 1,000,000-cell run), warms the page cache,
# then over several rounds times in turn `cat M2.BUD`, the read floor (the budget file read
# through a 256 KiB buffer, doing nothing with it, as a reader that copies the file would), the
# map floor (the file mapped in windows of the reader's, 4 MiB, and every 64-byte line of it
# loaded once, as the program reads a budget file), the program and the baseline program. It prints the medians of the times and of the ratios of
# each round, MB/s of the budget file and peak resident memory, and checks that the baseline
# writes the same listing (not for the 10,000,000-cell run, beyond the default capacity that
# an older build has). Other work on the machine slows every command of a round alike, so
# the ratios are steadier than the times; the load average is printed before and after.
# Settings: BUILD_DIR (default build/release), ROUNDS (default 11), READ_BUFFER_KIB (default
# 256, the read floor's buffer), CASES (default "million quarter million-cells
# quarter-cells ten-million"), TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/release}
rounds=${ROUNDS:-11}
buffer_kib=${READ_BUFFER_KIB:-256}
cases=${CASES:-"million quarter million-cells quarter-cells ten-million"}
baseline=""
if [ $# -ge 1 ]; then
  baseline=$(realpath "$1")
  [ -x "$baseline" ] || { echo "not a program: $1" >&2; exit 2; }
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target varnostelk make_throughput_files peak_rss read_floor \
  map_floor >/dev/null
program=$(realpath "$build/varnostelk")
generator=$(realpath "$build/bench/make_throughput_files")
peak_rss=$(realpath "$build/bench/peak_rss")
read_floor=$(realpath "$build/bench/read_floor")
map_floor=$(realpath "$build/bench/map_floor")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnostelk-throughput.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Seconds taken by a command, from the shell's microsecond clock.
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peak resident memory of a command and its arguments.
peak_kilobytes() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
  else
    "$peak_rss" "$@" 2>&1 >/dev/null | awk '{ print $NF }'
  fi
}

run_cat() { cat M2.BUD >/dev/null; }
run_floor() { "$read_floor" M2.BUD "$buffer_kib"; }
run_map_floor() { "$map_floor" M2.BUD; }
# Options of the program for the case being measured (--max-cells for grids beyond the default).
program_options=()
run_program() { "$program" "${program_options[@]}" >/dev/null; }
run_baseline() { "$baseline" >/dev/null; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }

# measure NAME COLUMNS ROWS LAYERS STEPS ZONE_ROWS [PROGRAM_OPTION...]: a case run with options
# is not run with the baseline.
measure() {
  local name=$1 columns=$2 rows=$3 layers=$4 steps=$5 zone_rows=$6
  shift 6
  program_options=("$@")
  local baseline=$baseline
  [ $# -gt 0 ] && baseline=""
  local dir=$scratch/$name
  mkdir -p "$dir"
  "$generator" "$dir" "$columns" "$rows" "$layers" "$steps" "$zone_rows"
  (
    cd "$dir"
    local bytes zone_bytes
    bytes=$(stat -c %s M2.BUD)
    zone_bytes=$(stat -c %s M2.ZON)
    # Warm the page cache and check that the runs complete and agree.
    run_cat
    run_cat
    if ! run_program; then
      echo "$name: the program failed" >&2
      exit 1
    fi
    local same=""
    if [ -n "$baseline" ]; then
      cp M2.BAL program.BAL
      if ! "$baseline" >/dev/null; then
        echo "$name: the baseline program failed" >&2
        exit 1
      fi
      if cmp -s M2.BAL program.BAL; then same="listings identical"; else same="LISTINGS DIFFER"; fi
    fi
    local series=(cat floor map_floor program)
    [ -n "$baseline" ] && series+=(baseline)
    local s
    for s in "${series[@]}" program_cat program_floor program_map_floor baseline_cat \
      baseline_floor baseline_map_floor program_baseline; do
      : >"times.$s"
    done
    for ((round = 1; round <= rounds; round++)); do
      local t_cat t_floor t_map_floor t_program t_baseline=""
      t_cat=$(seconds run_cat)
      t_floor=$(seconds run_floor)
      t_map_floor=$(seconds run_map_floor)
      # The two programs take turns at going first.
      if [ -n "$baseline" ] && ((round % 2 == 0)); then
        t_baseline=$(seconds run_baseline)
        t_program=$(seconds run_program)
      else
        t_program=$(seconds run_program)
        [ -n "$baseline" ] && t_baseline=$(seconds run_baseline)
      fi
      echo "$t_cat" >>times.cat
      echo "$t_floor" >>times.floor
      echo "$t_map_floor" >>times.map_floor
      echo "$t_program" >>times.program
      ratio "$t_program" "$t_cat" >>times.program_cat
      ratio "$t_program" "$t_floor" >>times.program_floor
      ratio "$t_program" "$t_map_floor" >>times.program_map_floor
      if [ -n "$baseline" ]; then
        echo "$t_baseline" >>times.baseline
        ratio "$t_baseline" "$t_cat" >>times.baseline_cat
        ratio "$t_baseline" "$t_floor" >>times.baseline_floor
        ratio "$t_baseline" "$t_map_floor" >>times.baseline_map_floor
        ratio "$t_program" "$t_baseline" >>times.program_baseline
      fi
    done
    local mb
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
    printf '%s: %d cells, %d steps, budget file %s MB, zone file %s MB (%s)  %s\n' "$name" \
      $((columns * rows * layers)) "$steps" "$mb" \
      "$(awk -v b="$zone_bytes" 'BEGIN { printf "%.2f", b / 1e6 }')" "$zone_rows" "$same"
    printf '  cat      %7.4f s   read floor (%d KiB buffer) %7.4f s   map floor %7.4f s\n' \
      "$(median <times.cat)" "$buffer_kib" "$(median <times.floor)" "$(median <times.map_floor)"
    local who
    for who in program baseline; do
      [ "$who" = baseline ] && [ -z "$baseline" ] && continue
      local t kilobytes
      t=$(median <"times.$who")
      if [ "$who" = program ]; then
        kilobytes=$(peak_kilobytes "$program" "${program_options[@]}")
        awk -v b="$bytes" -v t="$t" 'BEGIN { print b / 1e6 / t }' >"$scratch/mbps.$name"
      else
        kilobytes=$(peak_kilobytes "$baseline")
      fi
      printf '  %-8s %7.4f s  %6.0f MB/s  x%5.2f cat  x%5.2f floor  x%5.2f map floor  peak RSS %5.1f MB\n' \
        "$who" "$t" "$(awk -v b="$bytes" -v t="$t" 'BEGIN { print b / 1e6 / t }')" \
        "$(median <"times.${who}_cat")" "$(median <"times.${who}_floor")" \
        "$(median <"times.${who}_map_floor")" \
        "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')"
    done
    if [ ${#program_options[@]} -gt 0 ]; then echo "  program options: ${program_options[*]}"; fi
    if [ -n "$baseline" ]; then
      printf '  program / baseline  x%.3f (median of the rounds'"'"' ratios)\n' \
        "$(median <times.program_baseline)"
    fi
  )
}

load() { cut -d ' ' -f 1-3 /proc/loadavg; }
echo "$(nproc) cores, load average $(load); $rounds rounds, medians"
echo "program:  $program"
[ -n "$baseline" ] && echo "baseline: $baseline"
for c in $cases; do
  case $c in
    million) measure million 200 250 20 10 runs ;;
    quarter) measure quarter 100 125 20 40 runs ;;
    million-cells) measure million-cells 200 250 20 10 cells ;;
    quarter-cells) measure quarter-cells 100 125 20 40 cells ;;
    ten-million) measure ten-million 200 250 200 5 runs --max-cells 10000000 ;;
    *) echo "unknown case: $c" >&2; exit 2 ;;
  esac
done
if [ -f "$scratch/mbps.million" ] && [ -f "$scratch/mbps.ten-million" ]; then
  awk -v a="$(cat "$scratch/mbps.ten-million")" -v b="$(cat "$scratch/mbps.million")" \
    'BEGIN { printf "ten-million MB/s / million MB/s: %.3f\n", a / b }'
fi
echo "load average at the end $(load)"
