#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan + UBSan) and runs each
# for SECONDS, seeded with inputs made from our own content and in code (the
# kept findings in fuzz/regressions are replayed by `make test` instead: some
# are slow under the instrumentation). New findings land in BUILD/findings/TARGET/; the script
# exits 1 when there is one. Copy each into fuzz/regressions/TARGET/ under a
# name that says what it found: `make test` replays them.
# Usage: fuzz/run_fuzz.sh BUILD_DIR SECONDS [TARGET...]   (default: every target)
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-300}
shift 2 || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ops textures scene zsrc mesh music)
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMB_FUZZ=ON -DZEMB_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_all

found=0
for t in "${targets[@]}"; do
  seeds="$build/seeds/$t" corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$seeds" "$corpus" "$findings"
  "$build/fuzz/fuzz_seeds" "$t" "$seeds"
  echo "== fuzz_$t for ${seconds}s"
  # Each input gets 2 GB and 10 s; a texture group or a mesh 60 s (255
  # operators on 256 x 256 images, or a 391,674-vertex cylinder, take well
  # under a second in the demo but long under the instrumentation). Leaks count.
  timeout=10
  case "$t" in textures|mesh) timeout=60 ;; esac
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$t" "$corpus" "$seeds" \
      -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 > "$build/fuzz_$t.log" 2>&1; then
    found=1
    echo "fuzz_$t: finding in $findings (log: $build/fuzz_$t.log)"
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz_$t.log" || true
done
exit $found
