#!/usr/bin/env bash
# Builds the program and runs every test, in an optimised build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the accumulation and text input tests in
# a build of the scalar forms of the inner loops, which must give the same results bit for bit,
# and there the tests of the program as a process with the system's shared runtime: only a
# program that starts with it shows the band of address-space limits where a failed allocation
# could not be reported without the memory reserve. Pass "release", "sanitize" or "scalar" (one
# or more) to run only those.
# The console shows each step, every failure in full and a summary; the whole output of each
# build and test run is kept in build/CONFIG/build.log and build/CONFIG/tests.log, and
# VERBOSE=1 shows it as it comes. The last line counts the tests: "N passed, N failed".
# Warnings are errors here, as in CI; VARNOSTELK_WERROR=OFF builds with a compiler that warns
# about more than the one CI uses.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
configs=${*:-"release sanitize scalar"}
werror=${VARNOSTELK_WERROR:-ON}
verbose=${VERBOSE:-0}
passed=0
failed=0
summary=()

# The lines of a test that starts and of one that passes, left out unless VERBOSE=1.
quiet() {
  if [ "$verbose" = 1 ]; then
    cat
  else
    grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' || true
  fi
}

finish() {
  echo "== summary"
  if [ ${#summary[@]} -gt 0 ]; then printf '%s\n' "${summary[@]}"; fi
  echo "$passed passed, $failed failed"
}

# Runs a step, its output into a log; on failure shows the log (without the build's progress
# lines), the summary so far, and stops.
step() {
  local log=$1 what=$2
  shift 2
  if [ "$verbose" = 1 ]; then
    "$@" 2>&1 | tee "$log" && return 0
  else
    "$@" >"$log" 2>&1 && return 0
  fi
  [ "$verbose" = 1 ] || grep -Ev '^\[ *[0-9]+%\] ' "$log" >&2 || true
  echo "== $what failed (the whole output: $log)" >&2
  failed=$((failed + 1))
  finish
  exit 1
}

# Adds a test run's counts to the totals: ctest's closing line, or GoogleTest's for a program
# run on its own. A run that printed neither counts as one failure.
count() {
  local config=$1 log=$2 line total bad
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$log" | tail -1 || true)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+)$/\1/' <<<"$line")
  else
    total=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log" | tail -1)
    bad=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$log" | tail -1)
    bad=${bad:-0}
    line="$total tests, $bad failed"
    if [ -z "$total" ]; then
      total=1 bad=1 line="no test count in $log"
    fi
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  summary+=("$config: $line")
}

# Runs a test program or ctest, its output into a log and through quiet() to the console;
# counts its tests, and on failure shows the summary and stops.
tests() {
  local config=$1 log=$2 status=0
  shift 2
  "$@" 2>&1 | tee "$log" | quiet || status=$?
  count "$config" "$log"
  if [ "$status" != 0 ]; then
    echo "== $config tests failed (the whole output: $log)" >&2
    finish
    exit 1
  fi
}

for config in $configs; do
  case $config in
    release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOSTELK_SANITIZE=ON -DVARNOSTELK_BENCHMARKS=OFF) ;;
    scalar) flags=(-DCMAKE_BUILD_TYPE=Release -DVARNOSTELK_SCALAR=ON -DVARNOSTELK_BENCHMARKS=OFF
                   -DVARNOSTELK_STATIC_RUNTIME=OFF) ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
  dir="build/$config"
  mkdir -p "$dir"
  echo "== $config build"
  step "$dir/configure.log" "$config configure" \
    cmake -S . -B "$dir" "${flags[@]}" -DBUILD_TESTING=ON -DVARNOSTELK_WERROR="$werror"
  if [ "$config" = scalar ]; then
    # Only the accumulation and the free-format reader have scalar forms: their tests are
    # enough, and cheap.
    step "$dir/build.log" "$config build" \
      cmake --build "$dir" -j "$jobs" --target budget_tests textin_tests driver_tests
    echo "== $config tests"
    tests "$config budget" "$dir/tests.log" "$dir/tests/budget_tests" --gtest_brief=1
    tests "$config textin" "$dir/tests-textin.log" "$dir/tests/textin_tests" --gtest_brief=1
    tests "$config process" "$dir/tests-process.log" \
      bash -c 'cd "$1/tests" && ./driver_tests --gtest_brief=1 --gtest_filter="ProgramProcess.*"' \
      _ "$dir"
    continue
  fi
  step "$dir/build.log" "$config build" cmake --build "$dir" -j "$jobs"
  echo "== $config tests"
  tests "$config" "$dir/tests.log" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
finish
