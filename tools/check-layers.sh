#!/usr/bin/env bash
# Checks that the program's folders keep to their stack: a folder includes only its own headers
# and those of the folders it is built on, never one above it.
#
#   bash tools/check-layers.sh [ROOT]
#
# The stack, highest first: driver, report, budget, zones, textin, budgetfile, listing, common.
# A folder may include the folders its library links (CMakeLists.txt), directly or through
# another; the public headers under include/varnostelk/ sit on top and may include anything,
# and no folder of the stack includes them (they are what a front end sees, not what the parts
# build on). Tests, benchmarks, fuzz harnesses, examples and tools are outside the stack; no
# folder of the stack includes them either. Prints every include that breaks the stack, with
# its file and line, and exits 1 when there is one.
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
cd "$root"

stack=(driver report budget zones textin budgetfile listing common)
# What each folder may include besides itself: the libraries its library links, and theirs.
declare -A uses=(
  [driver]="report budget zones textin budgetfile listing common"
  [report]="budget zones textin budgetfile listing common"
  [budget]="budgetfile common"
  [zones]="textin listing common"
  [textin]="listing common"
  [budgetfile]="common"
  [listing]="common"
  [common]=""
)
outside=(include tests bench fuzz examples tools docs)

is_project_folder() {
  local name=$1 folder
  for folder in "${stack[@]}" "${outside[@]}" varnostelk; do
    [ "$name" = "$folder" ] && return 0
  done
  return 1
}

broken=0
for folder in "${stack[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    number=0
    while IFS= read -r line; do
      number=$((number + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
      path=${BASH_REMATCH[1]}
      # A path with ".." names a folder by where the including file lies.
      if [[ $path == *..* ]]; then
        path=$(realpath -m --relative-to="$root" "$(dirname "$file")/$path")
      fi
      target=${path%%/*}
      [ "$target" = "$path" ] && continue  # a header of the file's own folder, or a system one
      is_project_folder "$target" || continue
      [ "$target" = "$folder" ] && continue
      allowed=0
      for below in ${uses[$folder]}; do
        [ "$target" = "$below" ] && allowed=1
      done
      if [ $allowed = 0 ]; then
        why="$folder may include only ${uses[$folder]:-its own headers}"
        if [ "$target" = varnostelk ] || [ "$target" = include ]; then
          why="the public headers sit above every folder"
        fi
        echo "$file:$number: includes \"${BASH_REMATCH[1]}\": $why" >&2
        broken=1
      fi
    done <"$file"
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

if [ $broken = 1 ]; then
  echo "layer check failed: a folder includes one above it or beside it" >&2
  exit 1
fi
echo "layer check: every folder includes only those below it"
