#!/usr/bin/env bash
# Runs Windows programs under Wine: CMake's CROSSCOMPILING_EMULATOR for the
# win32 tests.
#
#   scripts/wine-run.sh PROGRAM.exe [ARG...]
#       runs one program; inside a session it uses the session's prefix and
#       display, else it makes a session for this one program.
#   scripts/wine-run.sh --test PROGRAM.exe [ARG...]
#       as above, for a test program (the tests' emulator): when the program
#       fails before printing anything at all, Wine did not get it going (seen
#       once in a few thousand starts under load), so it is run once more and
#       the first try is reported on standard error.
#   scripts/wine-run.sh --session COMMAND [ARG...]
#       runs COMMAND (ctest, say) with one Wine prefix and one Xvfb display for
#       every program it starts: a new prefix (mktemp -d, `wineboot -i` once),
#       removed at the end with the server and the display.
#
# Wine's own messages are off (WINEDEBUG=-all); ZEMB_WINE_KEEP=1 keeps the prefix.
# Sound: Wine's drivers are left out, so waveOutOpen finds no device.
set -euo pipefail

wine_dir=/usr/lib/wine
wine=$wine_dir/wine64
wineserver=$wine_dir/wineserver

if [ ! -x "$wine" ]; then
  echo "wine-run: $wine not found (apt-get install wine64 wine)" >&2
  exit 1
fi

if [ "${1:-}" = "--test" ]; then
  shift
  if [ -z "${ZEMB_WINE_SESSION:-}" ]; then
    exec "$0" --session "$0" --test "$@"
  fi
  out=$(mktemp) err=$(mktemp)
  trap 'rm -f "$out" "$err"' EXIT
  for attempt in 1 2; do
    status=0
    "$wine" "$@" >"$out" 2>"$err" || status=$?
    if [ $status -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ $attempt -eq 2 ]; then break; fi
    echo "wine-run: $1 ended with $status before printing anything; starting it again" >&2
  done
  cat "$out"
  cat "$err" >&2
  exit $status
fi

if [ "${1:-}" != "--session" ]; then
  if [ -n "${ZEMB_WINE_SESSION:-}" ]; then
    exec "$wine" "$@"
  fi
  exec "$0" --session "$wine" "$@"
fi
shift

export WINEDEBUG=-all
# No offer to install Mono or Gecko into the new prefix; no sound drivers:
# the programs run without a sound device, as on a machine without one (and
# the sound library's complaints about the missing card stay off standard error).
export WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zemb-wine.XXXXXX")
export WINEPREFIX
xvfb_pid=
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ "${ZEMB_WINE_KEEP:-}" = 1 ]; then
    echo "wine-run: prefix kept in $WINEPREFIX" >&2
  else
    rm -rf "$WINEPREFIX"
  fi
  rm -f "$WINEPREFIX.display"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to the file.
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "wine-run: Xvfb not found (apt-get install xvfb)" >&2
  exit 1
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WINEPREFIX.display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$WINEPREFIX.display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$WINEPREFIX.display" ]; then
  echo "wine-run: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' < "$WINEPREFIX.display")"

# The server stays up between the programs of the session; the prefix is made once.
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
export ZEMB_WINE_SESSION=1

status=0
"$@" || status=$?
exit $status
