#!/usr/bin/env bash
# Builds the program and runs every test, in an optimised build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the accumulation and text input tests in
# a build of the scalar forms of the inner loops, which must give the same results bit for bit,
# and there the tests of the program as a process with the system's shared runtime: only a
# program that starts with it shows the band of address-space limits where a failed allocation
# could not be reported without the memory reserve; then the Python module, installed into a
# virtual environment of Debian's Python as a user installs it, and its tests (pytest). Pass
# "release", "sanitize", "scalar" or "python" (one or more) to run only those.
# The Python tests are skipped, with a note, where Debian's Python packages are missing;
# VARNOSTELK_PYTHON_TESTS=required (as in CI) makes that a failure.
# The console shows each step, every failure in full and a summary; the whole output of each
# build and test run is kept in build/CONFIG/build.log and build/CONFIG/tests.log, and
# VERBOSE=1 shows it as it comes. Tests skipped where the machine lacks what they need (a vector
# width, a tool) are counted, and named in the log only. The last line counts the tests:
# "N passed, N failed, N skipped".
# Warnings are errors here, as in CI; VARNOSTELK_WERROR=OFF builds with a compiler that warns
# about more than the one CI uses.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
configs=${*:-"release sanitize scalar python"}
werror=${VARNOSTELK_WERROR:-ON}
verbose=${VERBOSE:-0}
passed=0
failed=0
skipped=0
summary=()

# The lines of a test that starts, of one that passes and of one skipped (ctest's line of it and
# its entry in the list of tests that did not run; GoogleTest's note of it), left out unless
# VERBOSE=1.
quiet() {
  if [ "$verbose" = 1 ]; then
    cat
  else
    awk '
      /^ *Start +[0-9]+: / { next }
      /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*( Passed|\*\*\*Skipped) +[0-9.]+ sec$/ { next }
      # A skipped GoogleTest test: its place, then its line of why.
      /^[^ ]+:[0-9]+: Skipped$/ { why = 1; next }
      why { why = 0; if ($0 !~ /^\[/ && $0 !~ /^[^ ]+:[0-9]+: /) next }
      # The list of tests that did not run, without its skipped ones (and without its heading
      # when nothing else is in it).
      /^The following tests did not run:$/ { heading = $0; listing = 1; next }
      listing && /^\t *[0-9]+ - .* \(Skipped\)$/ { next }
      listing && /^\t/ { if (heading != "") print heading; heading = ""; print; next }
      { listing = 0; heading = ""; print; fflush() }
    ' || true
  fi
}

finish() {
  echo "== summary"
  if [ ${#summary[@]} -gt 0 ]; then printf '%s\n' "${summary[@]}"; fi
  echo "$passed passed, $failed failed, $skipped skipped"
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

# Adds a test run's counts to the totals: ctest's closing line and its list of the tests that
# did not run, or GoogleTest's lines for a program run on its own. A run that printed neither
# counts as one failure.
count() {
  local config=$1 log=$2 line total bad skip
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$log" | tail -1 || true)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+)$/\1/' <<<"$line")
    # ctest counts a skipped test among those that passed.
    skip=$(grep -cE $'^\t *[0-9]+ - .* \\(Skipped\\)$' "$log" || true)
  else
    total=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$log" | tail -1)
    bad=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$log" | tail -1)
    skip=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?[.,].*/\1/p' "$log" | tail -1)
    bad=${bad:-0}
    line="$total tests, $bad failed"
    if [ -z "$total" ]; then
      total=1 bad=1 line="no test count in $log"
    fi
  fi
  skip=${skip:-0}
  if [ "$skip" != 0 ]; then line+=", $skip skipped (named in $log)"; fi
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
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

# The Debian packages that the Python module's build and tests need and that are missing.
missing_python_packages() {
  local python=/usr/bin/python3 missing=() module
  if [ ! -x $python ]; then
    echo "python3 python3-dev python3-venv python3-setuptools python3-wheel python3-pybind11" \
      "pybind11-dev python3-numpy python3-pandas python3-pytest"
    return
  fi
  $python -c 'import ensurepip, venv' 2>/dev/null || missing+=(python3-venv)
  $python -c 'import os, sys, sysconfig
sys.exit(not os.path.isfile(os.path.join(sysconfig.get_path("include"), "Python.h")))' ||
    missing+=(python3-dev)
  for module in setuptools wheel pybind11 numpy pandas pytest; do
    $python -c "import $module" 2>/dev/null || missing+=("python3-$module")
  done
  [ -f /usr/include/pybind11/pybind11.h ] || missing+=(pybind11-dev)
  echo "${missing[*]}"
}

# pytest in the environment; its status 5 (no test collected) means the suite was not found.
run_pytest() {
  local status=0
  "$@" || status=$?
  if [ $status -eq 5 ]; then
    echo "pytest collected no tests from tests/python"
    return 1
  fi
  return $status
}

# Adds pytest's counts (its closing line, "N failed, N passed in ...") to the totals.
count_pytest() {
  local log=$1 line good bad skip
  line=$(grep -E '[0-9]+ (passed|failed|errors?)\b.* in [0-9.]+s' "$log" | tail -1 | tr -d '=' || true)
  if [ -z "$line" ]; then
    good=0 bad=1 line="no test count in $log"
  else
    line=$(sed -E 's/^ +| +$//g' <<<"$line")
    good=$(awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^passed/) n += $(i - 1) } END { print n + 0 }' <<<"$line")
    bad=$(awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^(failed|error)/) n += $(i - 1) } END { print n + 0 }' <<<"$line")
    skip=$(awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^skipped/) n += $(i - 1) } END { print n + 0 }' <<<"$line")
  fi
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + ${skip:-0}))
  summary+=("python: $line")
}

# The Python module, built and installed as docs/python.md tells a user to, into a fresh
# environment; its tests compare it with the program of the release build.
python_tests() {
  local dir=build/python venv=build/python/venv missing
  mkdir -p "$dir"
  missing=$(missing_python_packages)
  if [ -n "$missing" ]; then
    if [ "${VARNOSTELK_PYTHON_TESTS:-}" = required ]; then
      echo "== python: Debian's Python lacks what the module needs: apt-get install $missing" >&2
      failed=$((failed + 1))
      finish
      exit 1
    fi
    echo "== python tests skipped: Debian's Python lacks what the module needs (apt-get install $missing)"
    summary+=("python: skipped, missing $missing")
    return
  fi
  echo "== python build"
  step "$dir/program.log" "python: the program's build" bash -c \
    'cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
       -DVARNOSTELK_WERROR="$1" && cmake --build build/release -j "$2" --target varnostelk' \
    _ "$werror" "$jobs"
  step "$dir/venv.log" "python: the environment" \
    /usr/bin/python3 -m venv --system-site-packages --clear "$venv"
  step "$dir/build.log" "python build" env VARNOSTELK_WERROR="$werror" \
    CMAKE_BUILD_PARALLEL_LEVEL="$jobs" PIP_DISABLE_PIP_VERSION_CHECK=1 \
    "$venv/bin/pip" install --no-build-isolation .
  echo "== python tests"
  local status=0
  run_pytest env VARNOSTELK_PROGRAM="$PWD/build/release/varnostelk" \
    "$venv/bin/python" -m pytest -p no:cacheprovider -q tests/python 2>&1 | tee "$dir/tests.log" |
    quiet || status=$?
  count_pytest "$dir/tests.log"
  if [ "$status" != 0 ]; then
    echo "== python tests failed (the whole output: $dir/tests.log)" >&2
    finish
    exit 1
  fi
  # The other way in: cmake --install of the same build into a site-packages folder.
  step "$dir/install.log" "python: cmake --install" bash -c \
    'rm -rf "$1" && cmake --install build/python/cmake --component python --prefix "$1" &&
     cd / && PYTHONPATH=$(echo "$1"/lib/python3*/site-packages) /usr/bin/python3 -c "
import sys, varnostelk
sys.exit(not varnostelk.__file__.startswith(sys.argv[1]) or varnostelk.zone_budget.__doc__ is None)
" "$1"' _ "$PWD/$dir/install"
}

for config in $configs; do
  if [ "$config" = python ]; then
    python_tests
    continue
  fi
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
