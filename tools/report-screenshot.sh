#!/usr/bin/env bash
# Takes the screenshot of the manual's report chapter, docs/report-example.png: the report of
# the bundled example (compact budget file, the zone names of examples/flow-model) in headless
# Chromium, 1280 pixels wide.
#   tools/report-screenshot.sh [OUTPUT.png]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$repo/docs/report-example.png}")
build=${VARNOSTELK_BUILD_DIR:-"$repo/build/release"}
chromium=${VARNOSTELK_CHROMIUM:-$(command -v chromium)}
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target varnostelk -j "$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
example="$repo/examples/flow-model"
cp "$example/compact/M2.BUD" "$example/M2.ZON" "$example/layer3.zon" "$example/zone-names.txt" \
  "$scratch/"
(cd "$scratch" && "$build/varnostelk" --report report.html --zone-names zone-names.txt)
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
"$chromium" --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$scratch/profile" "${sandbox[@]}" --hide-scrollbars --window-size=1280,1600 \
  --virtual-time-budget=5000 --screenshot="$output" "file://$scratch/report.html" 2>/dev/null
echo "wrote $output"
