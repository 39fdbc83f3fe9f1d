#!/usr/bin/env bash
# Whole-run throughput beside `cat` of the same budget file, beside a read floor and, when one
# is given, beside another build of the program, all from the page cache and in one run.
#
#   bash bench/throughput.sh [BASELINE_PROGRAM]
#
# Two kinds of case. The first kind (million, quarter, million-cells, quarter-cells,
# ten-million) is described here; the model cases (model-million, model-quarter) further down.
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
#
# The model cases are shaped as a modeller's model rather than as the program likes it: a grid
# of 200 x 250 x 20 cells with 10 time steps (model-million) or 100 x 125 x 20 with 40
# (model-quarter), ten zones in blocks of 400 cells given one number a cell, 1% constant-head
# cells, values of either sign over nine decades (bench/make_throughput_files.cpp). Each is run
# in five forms, over rounds that take every form in turn:
#   read back  the budget file dropped from the page cache and read back from disk once (the
#              system keeps it in large pieces), then run from the cache;
#   fresh      a copy written 4 KB at a time just before the rounds, as a flow model leaves a
#              file (the system keeps it in 4 KB pages), run from the cache;
#   8-byte     the same model written in 8-byte reals;
#   999 zones  the same blocks and values with 999 zones (--max-zones 999);
#   cold       a copy dropped from the page cache before every run (and `cat` of it likewise).
# It prints the medians of each round's ratios: program / baseline read back and fresh, 8-byte
# / 4-byte, 999 zones / 10 zones, cold / cold `cat` (the baseline's too), and checks that the
# baseline writes the same listings. A file is dropped from the cache with
# posix_fadvise(POSIX_FADV_DONTNEED) (dd iflag=nocache), which needs no privilege and leaves
# the rest of the machine's cache alone; the cold rows are left out where that drops nothing.
# PREVIOUS=PROGRAM also checks every model case's listing against another build of the
# program (one that reads 8-byte reals and takes --max-zones), without timing it.
#
# Settings: BUILD_DIR (default build/release), ROUNDS (default 11), READ_BUFFER_KIB (default
# 256, the read floor's buffer), CASES (default "million quarter million-cells
# quarter-cells ten-million model-million model-quarter"), PREVIOUS, TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/release}
rounds=${ROUNDS:-11}
buffer_kib=${READ_BUFFER_KIB:-256}
cases=${CASES:-"million quarter million-cells quarter-cells ten-million model-million model-quarter"}
previous=""
if [ -n "${PREVIOUS:-}" ]; then
  previous=$(realpath "$PREVIOUS")
  [ -x "$previous" ] || { echo "not a program: $PREVIOUS" >&2; exit 2; }
fi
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

# Drops a file's pages from the page cache (written pages are put on disk first).
drop_from_cache() {
  sync "$1"
  dd if="$1" iflag=nocache count=0 status=none
}
# Pages of a file in the page cache.
cached_pages() { fincore --noheadings --output PAGES "$1" 2>/dev/null | tr -d " " || echo unknown; }

# Seconds of a command run in DIRECTORY: timed DIRECTORY COMMAND...
timed() {
  local dir=$1
  shift
  (cd "$dir" && seconds "$@")
}
median_ratio() { median <"$1"; }

# model NAME COLUMNS ROWS LAYERS STEPS
model() {
  local name=$1 columns=$2 rows=$3 layers=$4 steps=$5
  local dir=$scratch/$name
  local single=$dir/single double=$dir/double many=$dir/many fresh=$dir/fresh cold=$dir/cold
  mkdir -p "$single" "$double" "$many" "$fresh" "$cold"
  "$generator" "$single" "$columns" "$rows" "$layers" "$steps" model 10 4
  "$generator" "$double" "$columns" "$rows" "$layers" "$steps" model 10 8
  "$generator" "$many" "$columns" "$rows" "$layers" "$steps" model 999 4
  # The same values: the 999-zone run reads the very file of the 10-zone run.
  cmp -s "$single/M2.BUD" "$many/M2.BUD" || { echo "$name: 999-zone budget file differs" >&2; exit 1; }
  ln -f "$single/M2.BUD" "$many/M2.BUD"
  cp "$single/M2.ZON" "$fresh/M2.ZON"
  cp "$single/M2.ZON" "$cold/M2.ZON"
  cp "$single/M2.BUD" "$cold/M2.BUD"
  # Read back: out of the cache, then read from disk once.
  drop_from_cache "$single/M2.BUD"
  cat "$single/M2.BUD" >/dev/null
  cat "$double/M2.BUD" >/dev/null
  # Fresh: written in 4 KB pieces, as a flow model writes a record at a time through its
  # runtime's buffer, then put on disk so that write-back does not run beside the rounds.
  dd if="$single/M2.BUD" of="$fresh/M2.BUD" bs=4096 status=none
  sync "$fresh/M2.BUD"
  local cold_works=""
  drop_from_cache "$cold/M2.BUD"
  if [ "$(cached_pages "$cold/M2.BUD")" = 0 ]; then cold_works=yes; fi

  local many_options=(--max-zones 999)
  run_in() { (cd "$1" && shift && "$@" >/dev/null); }
  # Check that every form completes and that the listings agree.
  local same="" form
  for form in single double many fresh; do
    local options=()
    [ "$form" = many ] && options=("${many_options[@]}")
    run_in "${dir}/$form" "$program" "${options[@]}" || { echo "$name: the program failed ($form)" >&2; exit 1; }
    cp "$dir/$form/M2.BAL" "$dir/$form/program.BAL"
    if [ -n "$previous" ]; then
      run_in "$dir/$form" "$previous" "${options[@]}" || { echo "$name: the previous program failed ($form)" >&2; exit 1; }
      cmp -s "$dir/$form/M2.BAL" "$dir/$form/program.BAL" || same+=" $form: LISTING DIFFERS FROM PREVIOUS"
    fi
  done
  cmp -s "$single/program.BAL" "$fresh/program.BAL" || same+=" fresh: LISTING DIFFERS"
  if [ -n "$baseline" ]; then
    run_in "$single" "$baseline" || { echo "$name: the baseline program failed" >&2; exit 1; }
    cmp -s "$single/M2.BAL" "$single/program.BAL" && same+=" baseline: listings identical" ||
      same+=" baseline: LISTINGS DIFFER"
  fi
  [ -n "$previous" ] && [[ $same != *PREVIOUS* ]] && same+=" previous build: listings identical"

  local t
  for t in cat program baseline program_fresh baseline_fresh program_double program_many cat_cold \
    program_cold baseline_cold r_readback r_fresh r_double r_many r_cold r_cold_baseline \
    r_cold_baseline_program; do
    : >"$dir/times.$t"
  done
  local round
  for ((round = 1; round <= rounds; round++)); do
    local tc tp tb tpf tbf tp8 tpm tcc tpc tbc
    tc=$(timed "$single" run_cat)
    # The two programs take turns at going first.
    if [ -n "$baseline" ] && ((round % 2 == 0)); then
      tb=$(timed "$single" run_baseline)
      tp=$(timed "$single" run_program)
      tbf=$(timed "$fresh" run_baseline)
      tpf=$(timed "$fresh" run_program)
    else
      tp=$(timed "$single" run_program)
      [ -n "$baseline" ] && tb=$(timed "$single" run_baseline)
      tpf=$(timed "$fresh" run_program)
      [ -n "$baseline" ] && tbf=$(timed "$fresh" run_baseline)
    fi
    tp8=$(timed "$double" run_program)
    program_options=("${many_options[@]}")
    tpm=$(timed "$many" run_program)
    program_options=()
    echo "$tc" >>"$dir/times.cat"
    echo "$tp" >>"$dir/times.program"
    echo "$tpf" >>"$dir/times.program_fresh"
    echo "$tp8" >>"$dir/times.program_double"
    echo "$tpm" >>"$dir/times.program_many"
    ratio "$tp8" "$tp" >>"$dir/times.r_double"
    ratio "$tpm" "$tp" >>"$dir/times.r_many"
    if [ -n "$baseline" ]; then
      echo "$tb" >>"$dir/times.baseline"
      echo "$tbf" >>"$dir/times.baseline_fresh"
      ratio "$tp" "$tb" >>"$dir/times.r_readback"
      ratio "$tpf" "$tbf" >>"$dir/times.r_fresh"
    fi
    if [ -n "$cold_works" ]; then
      drop_from_cache "$cold/M2.BUD"
      tcc=$(timed "$cold" run_cat)
      drop_from_cache "$cold/M2.BUD"
      drop_from_cache "$cold/M2.ZON"
      tpc=$(timed "$cold" run_program)
      echo "$tcc" >>"$dir/times.cat_cold"
      echo "$tpc" >>"$dir/times.program_cold"
      ratio "$tpc" "$tcc" >>"$dir/times.r_cold"
      if [ -n "$baseline" ]; then
        drop_from_cache "$cold/M2.BUD"
        drop_from_cache "$cold/M2.ZON"
        tbc=$(timed "$cold" run_baseline)
        echo "$tbc" >>"$dir/times.baseline_cold"
        ratio "$tbc" "$tcc" >>"$dir/times.r_cold_baseline"
        ratio "$tpc" "$tbc" >>"$dir/times.r_cold_baseline_program"
      fi
    fi
  done

  local bytes double_bytes
  bytes=$(stat -c %s "$single/M2.BUD")
  double_bytes=$(stat -c %s "$double/M2.BUD")
  printf '%s: %d cells, %d steps, budget file %.1f MB (8-byte: %.1f MB), zone file %.2f MB, load average %s;%s\n' \
    "$name" $((columns * rows * layers)) "$steps" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$double_bytes" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$(stat -c %s "$single/M2.ZON")" 'BEGIN { print b / 1e6 }')" "$(load)" "$same"
  mbps() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.0f", b / 1e6 / t }'; }
  row() { # LABEL TIMES_FILE BYTES
    local m
    m=$(median <"$dir/times.$2")
    printf '  %-22s %7.4f s  %6s MB/s\n' "$1" "$m" "$(mbps "$3" "$m")"
  }
  row "cat (cache)" cat "$bytes"
  row "program read back" program "$bytes"
  [ -n "$baseline" ] && row "baseline read back" baseline "$bytes"
  row "program fresh" program_fresh "$bytes"
  [ -n "$baseline" ] && row "baseline fresh" baseline_fresh "$bytes"
  row "program 8-byte" program_double "$double_bytes"
  row "program 999 zones" program_many "$bytes"
  if [ -n "$cold_works" ]; then
    row "cat cold" cat_cold "$bytes"
    row "program cold" program_cold "$bytes"
    [ -n "$baseline" ] && row "baseline cold" baseline_cold "$bytes"
  fi
  printf '  peak RSS: program %.1f MB, 8-byte %.1f MB, 999 zones %.1f MB' \
    "$(awk -v k="$(cd "$single" && peak_kilobytes "$program")" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(cd "$double" && peak_kilobytes "$program")" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(cd "$many" && peak_kilobytes "$program" "${many_options[@]}")" 'BEGIN { print k / 1024 }')"
  if [ -n "$baseline" ]; then
    printf ', baseline %.1f MB' \
      "$(awk -v k="$(cd "$single" && peak_kilobytes "$baseline")" 'BEGIN { print k / 1024 }')"
  fi
  echo
  echo "  medians of the rounds' ratios:"
  if [ -n "$baseline" ]; then
    printf '    read back, program / baseline       x%.3f\n' "$(median <"$dir/times.r_readback")"
    printf '    fresh (4 KB), program / baseline    x%.3f\n' "$(median <"$dir/times.r_fresh")"
  fi
  printf '    8-byte reals / 4-byte reals         x%.3f\n' "$(median <"$dir/times.r_double")"
  printf '    999 zones / 10 zones                x%.3f\n' "$(median <"$dir/times.r_many")"
  if [ -n "$cold_works" ]; then
    printf '    cold, program / cold cat            x%.3f\n' "$(median <"$dir/times.r_cold")"
    if [ -n "$baseline" ]; then
      printf '    cold, baseline / cold cat           x%.3f\n' "$(median <"$dir/times.r_cold_baseline")"
      printf '    cold, program / baseline            x%.3f\n' \
        "$(median <"$dir/times.r_cold_baseline_program")"
    fi
  else
    echo "    cold rows left out: dropping the file from the page cache has no effect here"
  fi
  rm -rf "$dir"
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
    model-million) model model-million 200 250 20 10 ;;
    model-quarter) model model-quarter 100 125 20 40 ;;
    *) echo "unknown case: $c" >&2; exit 2 ;;
  esac
done
if [ -f "$scratch/mbps.million" ] && [ -f "$scratch/mbps.ten-million" ]; then
  awk -v a="$(cat "$scratch/mbps.ten-million")" -v b="$(cat "$scratch/mbps.million")" \
    'BEGIN { printf "ten-million MB/s / million MB/s: %.3f\n", a / b }'
fi
echo "load average at the end $(load)"
