#!/usr/bin/env bash
# CMake's cross-compiling emulator: runs one Windows program under Wine.
# Outside a wine-session it opens one around itself (slower: a cold start).
#
# Inside a session the program gets TOVI_WINE_TIMEOUT seconds (default 600). Its
# output goes through a file, not straight to the caller: a Windows program it
# started and left running (a hung setup, a Client, a Wine service) would
# otherwise hold the test runner's pipe open for ever. A program that overruns is
# reported with the Windows programs still running and a screenshot, every
# program of the prefix is ended, and it is run once more; the overrun stays on
# record in TOVI_WINE_HANGS (default: wine-hangs.log in the current folder), which
# `make test` prints at its end.
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${TOVI_WINE_SESSION:-}" ]; then
  exec "$here/wine-session.sh" "${TOVI_WINEPREFIX:-$PWD/wineprefix}" "$0" "$@"
fi

limit=${TOVI_WINE_TIMEOUT:-600}
hangs=${TOVI_WINE_HANGS:-$PWD/wine-hangs.log}
name=$(basename "$1")
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# 0 when the program ended in time (its exit status in $rc); 1 when it is still running.
run_once() {
  wine "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  local ticks=$((limit * 5))
  while [ "$ticks" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.2
    ticks=$((ticks - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then return 1; fi
  wait "$pid"
  rc=$?
  return 0
}

report_overrun() {
  local shot
  shot="$(dirname "$hangs")/hang-${name%.exe}-$(date +%H%M%S).png"
  {
    echo "wine-exec: $name did not end within $limit s ($(date -u +%H:%M:%S) UTC); its last output:"
    tail -n 40 "$log"
    echo "wine-exec: Windows programs still running:"
    ps -eo pid,etime,args | grep -iE '\.exe|[a-z]:\\' | grep -v -e grep -e defunct || true
    if command -v import >/dev/null && [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
      echo "wine-exec: the screen then: $shot"
    fi
  } | tee -a "$hangs" >&2
  wineserver -k >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null
  sleep 1
}

rc=0
if ! run_once "$@"; then
  report_overrun
  echo "wine-exec: running $name once more" | tee -a "$hangs" >&2
  if ! run_once "$@"; then
    report_overrun
    echo "wine-exec: $name overran twice" | tee -a "$hangs" >&2
    rc=124
  fi
fi
cat "$log"
exit "$rc"
