#!/usr/bin/env bash
# Builds varnostelk and runs it on the bundled example flow model in a scratch copy, so the
# repository stays clean; shows the first zone page and keeps the whole listing in the build
# directory.
#   examples/run-example.sh [plain|compact|double]    (default: compact)
# "plain" uses the budget file written as plain full grids, "compact" the one written in
# the compact forms, "double" the compact forms in double precision; all hold the same flows
# and give the same listing.
set -euo pipefail

variant=${1:-compact}
case $variant in
  plain | compact | double) ;;
  *)
    echo "usage: $0 [plain|compact|double]" >&2
    exit 2
    ;;
esac

repo=$(cd "$(dirname "$0")/.." && pwd)
example="$repo/examples/flow-model"
# VARNOSTELK_BUILD_DIR picks another build directory than build/release.
build=${VARNOSTELK_BUILD_DIR:-"$repo/build/release"}

# Build quietly; show the build's output only when it fails.
quietly() {
  local output
  if ! output=$("$@" 2>&1); then
    echo "$output" >&2
    echo "== build failed: $*" >&2
    exit 1
  fi
}
echo "== building varnostelk in $build"
quietly cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release
quietly cmake --build "$build" --target varnostelk -j "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$example/$variant/M2.BUD" "$example/M2.ZON" "$example/layer3.zon" "$scratch/"
echo "== running varnostelk on the $variant example"
status=0
(cd "$scratch" && "$build/varnostelk") || status=$?
echo "== varnostelk exit status: $status"
if [[ ! -f "$scratch/M2.BAL" ]]; then
  echo "== no listing was written" >&2
  exit "$status"
fi

kept="$build/example/$variant/M2.BAL"
mkdir -p "$(dirname "$kept")"
cp "$scratch/M2.BAL" "$kept"

# The first page: from the first page mark (a line holding "1") to the next one.
echo "== the first zone page:"
tr -d '\r' <"$kept" | awk '/^1$/ { marks++ } marks == 1 { print } marks == 2 { exit }'
echo "== the whole listing ($(wc -l <"$kept") lines, lines ending in CR LF): $kept"
if cmp -s "$kept" "$example/expected/M2.BAL"; then
  echo "== it is byte for byte the expected listing, examples/flow-model/expected/M2.BAL"
else
  echo "== it differs from the expected listing, examples/flow-model/expected/M2.BAL" >&2
  [[ $status -ne 0 ]] || status=1
fi
exit "$status"
