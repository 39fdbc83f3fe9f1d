#!/usr/bin/env bash
# Builds the program and runs every test, in an optimised build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Pass "release" or "sanitize" for one only.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
configs=${1:-"release sanitize"}
for config in $configs; do
  case $config in
    release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOSTELK_SANITIZE=ON -DVARNOSTELK_BENCHMARKS=OFF) ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
  esac
  echo "== $config build"
  cmake -S . -B "build/$config" "${flags[@]}" >/dev/null
  cmake --build "build/$config" -j "$jobs"
  echo "== $config tests"
  ctest --test-dir "build/$config" --output-on-failure -j "$jobs"
done
