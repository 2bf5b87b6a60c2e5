#!/usr/bin/env bash
# The mutation check: plants each fault of tests/mutants.tsv, one at a time, in a scratch
# copy of the tree, rebuilds, runs the test binaries until the first failure, and reverts.
# A mutant the suite does not notice shows a hole in the tests.
#
# Usage: scripts/mutants.sh [--list FILE] [--work DIR] [--timeout SECONDS] [ID...]
#   --list FILE      the mutants (default tests/mutants.tsv; its header says the columns)
#   --work DIR       scratch copy and build (default build-mutants)
#   --timeout S      the most one mutant may take to build and test (default 900)
#   ID...            only these mutants (default: every one)
# Prints one line per mutant and a summary; exits 1 if any survived, moved or broke the build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/tests/mutants.tsv
work=$root/build-mutants
limit=900
jobs=${JOBS:-$(nproc)}
only=()

usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
  case $1 in
    --list) list=$(realpath "$2"); shift 2 ;;
    --work) work=$(realpath -m "$2"); shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "mutants: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done
[ -f "$list" ] || { echo "mutants: no list at $list" >&2; exit 2; }

src=$work/src
# The build sits inside the copy as build/ does in the checkout, so ccache finds the
# checkout's own objects (its base_dir makes paths relative).
build=$src/build
log=$work/log
mkdir -p "$src" "$build" "$log"

# The scratch copy follows the working tree (tracked and new files, uncommitted edits
# included); only files whose bytes differ are copied, so their times stay and the
# rebuild after the first is incremental.
sync_tree() {
  (cd "$root" && git ls-files -co --exclude-standard -z) |
    while IFS= read -r -d '' f; do
      [ -f "$root/$f" ] || continue
      if ! cmp -s "$root/$f" "$src/$f"; then
        mkdir -p "$src/$(dirname "$f")"
        cp "$root/$f" "$src/$f"
      fi
    done
}

# Replaces ORIGINAL by REPLACEMENT in FILE when ORIGINAL occurs exactly once.
# Prints the number of occurrences found; the file changes only when it is 1.
plant() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys
path, original, replacement = sys.argv[1:4]
with open(path, encoding="utf-8") as f:
    text = f.read()
count = text.count(original)
if count == 1:
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(original, replacement))
print(count)
PY
}

# Runs the tests ctest selects with "$@" until the first failure;
# prints the name of the failing test, or nothing when all pass. A failure that
# does not happen again when its test runs alone (a window test on a loaded
# machine) is not a kill: the selection runs once more.
first_failure() {
  local out attempt
  for attempt in 1 2; do
    out=$(cd "$build" && timeout "$limit" ctest "$@" --stop-on-failure -j "$jobs" --timeout 300 2>&1) && return 0
    (cd "$build" && timeout "$limit" ctest --rerun-failed --timeout 300 > /dev/null 2>&1) || break
  done
  printf '%s\n' "$out" > "$log/last-ctest.log"
  local name
  name=$(printf '%s\n' "$out" | sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) (\(.*\))$/\1 (\2)/p' | head -n 1)
  echo "${name:-the test run (see $log/last-ctest.log)}"
}

# Builds the copy (or the targets given after SECONDS) within SECONDS (default:
# the per-mutant limit).
build_tree() {
  local seconds=${1:-$limit}
  [ $# -gt 0 ] && shift
  timeout "$seconds" cmake --build "$build" -j "$jobs" "$@" > "$log/last-build.log" 2>&1
}

echo "mutants: copying the tree to $src"
sync_tree
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMB_BENCH=OFF "${launcher[@]}" \
    > "$log/configure.log" 2>&1 || { cat "$log/configure.log"; exit 2; }
fi
echo "mutants: building and testing the unchanged tree"
build_tree $((limit * 6)) || { echo "mutants: the unchanged tree does not build (see $log/last-build.log)" >&2; exit 2; }
per_mutant=$limit; limit=$((limit * 3))
failed=$(first_failure)
limit=$per_mutant
if [ -n "$failed" ]; then
  echo "mutants: the unchanged tree fails $failed; fix that first" >&2
  exit 2
fi

killed=0 survived=0 equivalent=0 moved=0 broken=0
start=$(date +%s)
restore=
trap '[ -n "$restore" ] && cp "$restore" "${restore%.orig}" 2>/dev/null; exit 130' INT TERM

# Tabs become a separator that read does not merge, so an empty column stays a column.
while IFS= read -r -u 3 line || [ -n "$line" ]; do
  case $line in ''|'#'*) continue ;; esac
  IFS=$'\x1f' read -r id file original replacement tests note <<< "${line//$'\t'/$'\x1f'}"
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $id "* ]]; then continue; fi
  if [[ $note == equivalent* ]]; then
    note=${note#equivalent:}
    printf '%-40s equivalent: %s\n' "$id" "${note# }"
    equivalent=$((equivalent + 1))
    continue
  fi
  target=$src/$file
  if [ ! -f "$target" ]; then
    printf '%-40s moved: %s does not exist\n' "$id" "$file"
    moved=$((moved + 1))
    continue
  fi
  cp "$target" "$target.orig"
  restore=$target.orig
  count=$(plant "$target" "$original" "$replacement")
  if [ "$count" != 1 ]; then
    rm -f "$target.orig"; restore=
    printf '%-40s moved: its text is found %s times in %s\n' "$id" "$count" "$file"
    moved=$((moved + 1))
    continue
  fi
  began=$(date +%s)
  whole=
  # First only the suites named (their binaries rebuilt, the rest left as they were:
  # a failure there is the mutant's); then, if none failed, everything.
  failed=
  if [ -n "$tests" ]; then
    labels=${tests//_tests/}
    targets=()
    for label in ${labels//|/ }; do targets+=(--target "${label}_tests"); done
    if build_tree "$limit" "${targets[@]}"; then
      failed=$(first_failure -L "$labels")
    fi
  fi
  if [ -n "$failed" ]; then
    verdict="killed by $failed"
    killed=$((killed + 1))
  elif whole=1; ! build_tree; then
    verdict="broken: does not build (see $log/$id.build.log)"
    cp "$log/last-build.log" "$log/$id.build.log"
    broken=$((broken + 1))
  else
    failed=$(first_failure)
    if [ -n "$failed" ]; then
      verdict="killed by $failed"
      killed=$((killed + 1))
    else
      verdict="SURVIVED"
      survived=$((survived + 1))
    fi
  fi
  # Put the original back with a new time, so the next build compiles it again.
  cp "$target.orig" "$target"
  rm -f "$target.orig"; restore=
  touch "$target"
  # Programs built with this mutant must not serve the next one's first stage.
  [ -z "$whole" ] || build_tree || true
  printf '%-40s %s (%d s)\n' "$id" "$verdict" $(($(date +%s) - began))
done 3< "$list"

build_tree || true
total=$((killed + survived + equivalent + moved + broken))
echo "mutants: $total in all: $killed killed, $survived survived, $equivalent equivalent," \
  "$moved moved, $broken broken; $(($(date +%s) - start)) s"
[ $((survived + moved + broken)) -eq 0 ]
