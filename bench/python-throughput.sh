#!/usr/bin/env bash
# varnostelk.zone_budget beside the program's own run with --csv on a 1,000,000-cell budget file
# of 10 time steps (bench/python_zone_budget.py): times, their ratio and peak memory.
#
#   bash bench/python-throughput.sh [ROUNDS]
#
# Builds the optimised program and the benchmark's file generator in build/release, installs
# the module into the environment build/python/venv as tools/run-tests.sh does (Debian's
# Python and packages, see docs/python.md), and runs the comparison there.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target varnostelk make_throughput_files >/dev/null
venv=build/python/venv
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
PIP_DISABLE_PIP_VERSION_CHECK=1 "$venv/bin/pip" install --quiet --no-build-isolation .
"$venv/bin/python" bench/python_zone_budget.py build/release/varnostelk \
  build/release/bench/make_throughput_files "$@"
