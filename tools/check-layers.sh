#!/usr/bin/env bash
# Checks that the program's folders keep to their stack: a folder includes only its own headers
# and those of the folders it is built on, never one above it.
#
#   bash tools/check-layers.sh [ROOT]
#
# The stack, highest first: driver, webreport, report, budget, zones, textin, budgetfile,
# listing, common. The web report's writers (webreport) sit beside the other writers (report),
# neither using the other.
# A folder may include the folders its library links (CMakeLists.txt), directly or through
# another. The public headers under include/varnostelk/ are installed for front ends and stand
# alone: they include the standard library and each other, nothing of the stack. Three of them
# are the values every part hands on (varnostelk/budget_statement.h, varnostelk/error.h, and
# the rows of a statement, varnostelk/statement_rows.h, whose texts common/ implements): they
# lie beneath the whole stack and any folder may include them. The
# others declare the library's entry points, which the driver implements: only the driver
# includes them. Tests, benchmarks, fuzz harnesses, examples and tools are outside the stack; no
# folder of the stack includes them. Prints every include that breaks the stack, with its file
# and line, and exits 1 when there is one.
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/..}")
cd "$root"

stack=(driver webreport report budget zones textin budgetfile listing common)
# What each folder may include besides itself: the libraries its library links, and theirs.
declare -A uses=(
  [driver]="webreport report budget zones textin budgetfile listing common"
  [webreport]="zones textin listing common"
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

# The public headers that every folder may include.
value_headers=(varnostelk/budget_statement.h varnostelk/statement_rows.h varnostelk/error.h)

broken=0
# The public headers include nothing of the project but each other.
if [ -d include ]; then
  while IFS= read -r -d '' file; do
    number=0
    while IFS= read -r line; do
      number=$((number + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
      path=${BASH_REMATCH[1]}
      target=${path%%/*}
      [ "$target" = "$path" ] && continue
      [ "$target" = varnostelk ] && continue
      is_project_folder "$target" || continue
      echo "$file:$number: includes \"$path\": the public headers stand alone" >&2
      broken=1
    done <"$file"
  done < <(find include -type f -name '*.h' -print0 | sort -z)
fi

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
      if [ "$target" = varnostelk ]; then
        for header in "${value_headers[@]}"; do
          [ "$path" = "$header" ] && continue 2
        done
        [ "$folder" = driver ] && continue
      fi
      allowed=0
      for below in ${uses[$folder]}; do
        [ "$target" = "$below" ] && allowed=1
      done
      if [ $allowed = 0 ]; then
        why="$folder may include only ${uses[$folder]:-its own headers}"
        if [ "$target" = varnostelk ] || [ "$target" = include ]; then
          why="only the driver includes the public headers but ${value_headers[*]}"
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
