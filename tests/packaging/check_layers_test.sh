#!/usr/bin/env bash
# The layer check on small trees: each case is one file with one include, and whether the check
# lets it pass. A refused include is named with its file and line.
#   bash check_layers_test.sh SOURCE_DIR
set -euo pipefail
check=$(realpath "$1/tools/check-layers.sh")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# file | include line | expected status
cases=(
  'listing/a.cpp|#include "common/limits.h"|0'
  'report/a.cpp|#include "textin/row_layout.h"|0'
  'driver/a.cpp|#  include <budgetfile/reader.h>|0'
  'textin/sub/a.h|#include "textin/own.h"|0'
  'textin/a.cpp|#include <vector>|0'
  'budget/a.cpp|#include "a.h"|0'
  'include/varnostelk/api.h|#include "varnostelk/error.h"|0'
  'include/varnostelk/api.h|#include <optional>|0'
  'report/a.h|#include "varnostelk/budget_statement.h"|0'
  'common/a.h|#include <varnostelk/error.h>|0'
  'driver/a.cpp|#include "varnostelk/budget.h"|0'
  'tests/a.cpp|#include "driver/program.h"|0'
  'common/a.cpp|#include "listing/layout_line.h"|1'
  'budget/a.cpp|#include "zones/zone_array.h"|1'
  'budgetfile/a.cpp|#include "textin/free_format.h"|1'
  'zones/a.h|#include "report/page.h"|1'
  'report/a.cpp|#include "driver/program.h"|1'
  'budgetfile/a.cpp|#include "../driver/program.h"|1'
  'include/varnostelk/api.h|#include "driver/program.h"|1'
  'report/a.cpp|#include "varnostelk/varnostelk.h"|1'
  'common/a.cpp|#include <varnostelk/budget.h>|1'
  'zones/a.cpp|#include "tests/scratch_directory.h"|1'
  'listing/a.cpp|#include "tools/budget_writer/budget_file_writer.h"|1'
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n%s\n' "$include" >"$tree/$file"
  status=0
  bash "$check" "$tree" >"$scratch/out" 2>&1 || status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAILED: $file with '$include': status $status, expected $expected" >&2
    cat "$scratch/out" >&2
    failures=$((failures + 1))
  elif [ "$expected" = 1 ] && ! grep -qF "$file:2: includes" "$scratch/out"; then
    echo "FAILED: $file with '$include': the message does not name the file and line" >&2
    cat "$scratch/out" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "every case as expected"
