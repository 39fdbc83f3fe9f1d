#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for SECONDS (default 60) on a corpus that starts from seeds made from the project's test
# inputs and the bundled example, plus every input that once was a finding (fuzz/regressions/).
#   fuzz/run-fuzzers.sh [SECONDS]
# Each harness first replays those inputs once, so a known finding fails at once. New corpus
# inputs go to build/fuzz/corpus/HARNESS, findings to build/fuzz/findings/, logs to
# build/fuzz/logs/. Exits non-zero when any harness finds something.
# Environment:
#   FUZZ_SEED=N         libFuzzer's -seed (default 0: a new random seed every run)
#   FUZZ_FORKS=N        fuzzing processes per harness (libFuzzer's -fork; default 1)
#   FUZZ_PARALLEL=1     run the harnesses at the same time instead of one after another
#   FUZZ_HARNESSES="…"  the harnesses to run (default: budget_run zone_input row_layout
#                       grid_file newer_budget_run)
#   FUZZ_BUILD_DIR=DIR  build directory (default build/fuzz)
set -euo pipefail

seconds=${1:-60}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-"$repo/build/fuzz"}
seed=${FUZZ_SEED:-0}
forks=${FUZZ_FORKS:-1}
harnesses=${FUZZ_HARNESSES:-"budget_run zone_input row_layout grid_file newer_budget_run"}

echo "== building the fuzz harnesses in $build"
mkdir -p "$build"
cmake -S "$repo/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || {
  cat "$build/build.log" >&2
  exit 1
}
rm -rf "$build/seeds"
"$build/make_fuzz_seeds" "$build/seeds" "$repo"
mkdir -p "$build/logs" "$build/findings"

# Each harness gets the input size its inputs need and a generous time per input; no input of
# these sizes takes more than a fraction of a second.
max_len() {
  case $1 in
    budget_run) echo 8192 ;;
    zone_input) echo 8192 ;;
    grid_file) echo 16384 ;;
    newer_budget_run) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

run_harness() {
  local harness=$1
  local fuzzer="$build/${harness}_fuzzer"
  local corpus="$build/corpus/$harness"
  local known=("$build/seeds/$harness")
  # A harness without past findings has no folder of them.
  [[ -d $repo/fuzz/regressions/$harness ]] && known+=("$repo/fuzz/regressions/$harness")
  local log="$build/logs/$harness.log"
  local options=(-timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len="$(max_len "$harness")"
    -dict="$repo/fuzz/$harness.dict" -artifact_prefix="$build/findings/$harness-"
    -print_final_stats=1)
  mkdir -p "$corpus"
  # Replay what is known before any mutation: seeds and past findings.
  if ! "$fuzzer" "${options[@]}" -runs=0 "${known[@]}" >"$log.replay" 2>&1; then
    echo "== $harness: FAILED replaying its seeds and past findings (log: $log.replay)" >&2
    tail -40 "$log.replay" >&2
    return 1
  fi
  local fork=()
  [[ $forks -gt 1 ]] && fork=(-fork="$forks")
  if ! "$fuzzer" "${options[@]}" "${fork[@]}" -seed="$seed" -max_total_time="$seconds" \
    "$corpus" "${known[@]}" >"$log" 2>&1; then
    echo "== $harness: FINDING (log: $log)" >&2
    grep -E "^(FINDING|==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$log" | head -20 >&2 || true
    ls "$build/findings/$harness-"* 2>/dev/null | sed 's/^/   input: /' >&2 || true
    return 1
  fi
  # The last status line holds the runs, the coverage (cov: edges, ft: features) and the corpus.
  local status
  # Fork mode prints no final stats; a missing line must not fail a run that found nothing.
  status=$(grep -E "^#[0-9]+:?[[:space:]].*cov:" "$log" | tail -1 |
    sed -E 's/^#([0-9]+):?[[:space:]]+[A-Z]*[[:space:]]*(cov: [0-9]+ ft: [0-9]+ corp: [^ ]+).*/\1 runs, \2/' ||
    true)
  local speed
  speed=$(grep -E "^stat::average_exec_per_sec:" "$log" | tail -1 | awk '{print $2}' || true)
  echo "== $harness: no finding in ${seconds}s: ${status}${speed:+, $speed exec/s}"
}

echo "== fuzzing each harness for ${seconds}s (seed $seed, $forks process(es) each)"
failed=0
count=0
for harness in $harnesses; do count=$((count + 1)); done
if [[ ${FUZZ_PARALLEL:-0} == 1 ]]; then
  pids=()
  for harness in $harnesses; do
    run_harness "$harness" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
else
  for harness in $harnesses; do run_harness "$harness" || failed=$((failed + 1)); done
fi
echo "fuzzers: $((count - failed)) passed, $failed failed"
if [[ $failed != 0 ]]; then
  echo "== keep the input of every finding in fuzz/regressions/HARNESS/ once it is fixed" >&2
  exit 1
fi
