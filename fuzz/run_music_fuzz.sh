#!/usr/bin/env bash
# Builds the music fuzz target with clang, fetches a seed corpus of real XM
# modules (Debian's heroes-sound-tracks, never committed) and runs libFuzzer.
# Usage: fuzz/run_music_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-600}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target fuzz_music

seeds="$build/music-seeds"
work="$build/music-corpus"
mkdir -p "$seeds" "$work"
if [ -z "$(ls -A "$seeds")" ]; then
  echo "Fetching the seed corpus (heroes-sound-tracks)..."
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download heroes-sound-tracks >/dev/null && dpkg-deb -x ./*.deb extract)
  find "$tmp/extract" -iname '*.xm' -exec cp {} "$seeds/" \;
  rm -rf "$tmp"
  echo "$(ls "$seeds" | wc -l) seed modules"
fi

# -max_len: the largest seed, so that whole modules are mutated.
maxlen=$(find "$seeds" -type f -printf '%s\n' | sort -n | tail -1)
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz_music" "$work" "$seeds" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2560 -max_len="${maxlen:-100000}" -print_final_stats=1
