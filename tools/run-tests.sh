#!/usr/bin/env bash
# Builds the program and runs every test, in an optimised build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the accumulation and text input tests in
# a build of the scalar forms of the inner loops, which must give the same results bit for bit,
# and there the tests of the program as a process with the system's shared runtime: only a
# program that starts with it shows the band of address-space limits where a failed allocation
# could not be reported without the memory reserve. Pass "release", "sanitize" or "scalar" (one
# or more) to run only those.
# Warnings are errors here, as in CI; VARNOSTELK_WERROR=OFF builds with a compiler that warns
# about more than the one CI uses.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
configs=${*:-"release sanitize scalar"}
werror=${VARNOSTELK_WERROR:-ON}
for config in $configs; do
  case $config in
    release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOSTELK_SANITIZE=ON -DVARNOSTELK_BENCHMARKS=OFF) ;;
    scalar) flags=(-DCMAKE_BUILD_TYPE=Release -DVARNOSTELK_SCALAR=ON -DVARNOSTELK_BENCHMARKS=OFF
                   -DVARNOSTELK_STATIC_RUNTIME=OFF) ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
  echo "== $config build"
  cmake -S . -B "build/$config" "${flags[@]}" -DBUILD_TESTING=ON -DVARNOSTELK_WERROR="$werror" \
    >/dev/null
  if [ "$config" = scalar ]; then
    # Only the accumulation and the free-format reader have scalar forms: their tests are
    # enough, and cheap.
    cmake --build "build/$config" -j "$jobs" --target budget_tests textin_tests driver_tests
    echo "== $config tests"
    "build/$config/tests/budget_tests" --gtest_brief=1
    "build/$config/tests/textin_tests" --gtest_brief=1
    (cd "build/$config/tests" && ./driver_tests --gtest_brief=1 --gtest_filter='ProgramProcess.*')
    continue
  fi
  cmake --build "build/$config" -j "$jobs"
  echo "== $config tests"
  ctest --test-dir "build/$config" --output-on-failure -j "$jobs"
done
