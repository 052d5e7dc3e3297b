#!/usr/bin/env bash
# Runs a command inside a prepared Wine session:
#   tools/wine-session.sh PREFIX_DIR COMMAND [ARGS...]
# PREFIX_DIR becomes WINEPREFIX (created on first use). When no X display is set,
# or TOVI_OWN_DISPLAY=1 asks for one, an Xvfb display of TOVI_SCREEN (WxHxDEPTH;
# by default large enough for a window at 144 DPI) is started for the command and
# stopped afterwards. wineserver is
# kept warm for the whole command and stopped at the end.
set -euo pipefail
prefix=$(realpath -m "$1"); shift

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install dialogs in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml="}
export TOVI_WINE_SESSION=1

xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

screen=${TOVI_SCREEN:-2048x1536x24}
if [ "${TOVI_OWN_DISPLAY:-}" = 1 ]; then unset DISPLAY; fi
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number itself and writes it once it accepts clients:
  # two sessions started at once never share a screen.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  n=$(tr -dc 0-9 <"$number_file")
  rm -f "$number_file"
  [ -n "$n" ] || { echo "wine-session: could not start Xvfb" >&2; exit 1; }
  export DISPLAY=":$n"
fi

mkdir -p "$(dirname "$prefix")"
# A prefix counts as made once its system folder holds Wine's DLLs: a wineboot cut
# short (seen on a loaded machine) leaves system.reg beside an empty system32, and
# every later start in it fails with "could not load kernel32.dll". Such a prefix
# is made again, up to three times.
for _ in 1 2 3; do
  [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] && break
  wineserver -k >/dev/null 2>&1 || true
  case "$prefix" in /|"") exit 1 ;; esac
  rm -rf "$prefix"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # Without a window manager every closing window would cost 2 s.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
done
[ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] ||
  { echo "wine-session: could not make the Wine prefix $prefix" >&2; exit 1; }
# Keep wineserver alive between the many short Wine processes of a test run, and
# start Wine's own services now, with no inherited output: a service started by
# the first test would hold the test runner's pipe open after the test ends.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true

set +e
"$@"
rc=$?
set -e
exit $rc
