#!/usr/bin/env bash
# `make run`: starts the local development gateway with a demo key, and runs the
# setup executable under Wine in a prefix of its own (BUILD/run-prefix). The setup
# passes its environment to the Client it starts, so the Client talks to the
# development gateway through the development override alone.
#
# On a real display (DISPLAY set) the user answers the setup and pastes the key;
# the script ends when the last Client window is closed. Without a display an Xvfb
# display is used and tests/system/demo_run plays the user: Yes to the setup, the
# key pasted and connected, and a screenshot of the window saved as a PNG.
#   tools/run-product.sh BUILD_DIR
# TOVI_DEV_GATEWAY_PORT picks the port (default 8787, or a free one when it is taken);
# TOVI_DEV_KEY the demo key.
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
key=${TOVI_DEV_KEY:-tovi-demo-7Kq2-Wm4x-9Pz1}
setup="$build/bin/tovi.hub-Установка.exe"
driver="$build/tests/system/demo_run.exe"
shots="$build/screenshots"
[ -f "$setup" ] || { echo "run-product: $setup is missing; build first" >&2; exit 1; }

state=$(mktemp -d)
gateway=""
cleanup() {
  if [ -n "$gateway" ]; then kill "$gateway" 2>/dev/null || true; wait "$gateway" 2>/dev/null || true; fi
  rm -rf "$state"
}
trap cleanup EXIT

# The gateway's own lines (one per request) go to the terminal as they come.
start_gateway() {
  rm -f "$state/ports"
  python3 "$here/dev_gateway.py" --dev --port "$1" --key "$key" --state "$state" </dev/null &
  gateway=$!
  for _ in $(seq 200); do
    [ -f "$state/ports" ] && return 0
    kill -0 "$gateway" 2>/dev/null || { wait "$gateway" 2>/dev/null || true; gateway=""; return 1; }
    sleep 0.05
  done
  return 1
}
if [ -n "${TOVI_DEV_GATEWAY_PORT:-}" ]; then
  start_gateway "$TOVI_DEV_GATEWAY_PORT"
else
  start_gateway 8787 || start_gateway 0
fi
[ -f "$state/ports" ] || { echo "run-product: the development gateway did not start" >&2; exit 1; }
. "$state/ports"

export TOVIHUB_DEV_MODE=1
export TOVIHUB_SERVER_URL="http://localhost:$TOVI_GATEWAY_HTTP"
export TOVI_RUN_SETUP="$setup" TOVI_RUN_DRIVER="$driver" TOVI_RUN_KEY="$key" TOVI_RUN_SHOTS="$shots"
# Whether a person is at the screen is known before wine-session starts its own display.
export TOVI_RUN_WATCH=${DISPLAY:+1}

echo "Development gateway: $TOVIHUB_SERVER_URL (TOVIHUB_DEV_MODE=1)"
echo "Demo key: $key"
"$here/wine-session.sh" "$build/run-prefix" bash -c '
  set -e
  if [ -n "$TOVI_RUN_WATCH" ]; then
    # A window manager is there to frame the windows.
    wine reg add "HKCU\Software\Wine\X11 Driver" /v Managed /t REG_SZ /d Y /f >/dev/null 2>&1
    echo "Answer the setup, paste the demo key into the Client and press «Подключить ключ»."
    echo "make run ends when the Client is closed."
    wine "$TOVI_RUN_DRIVER" --setup "$(winepath -w "$TOVI_RUN_SETUP")" --watch
  else
    wine reg add "HKCU\Software\Wine\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    mkdir -p "$TOVI_RUN_SHOTS"
    bmp="$TOVI_RUN_SHOTS/make-run.bmp"
    rm -f "$bmp"
    echo "No display set: the Xvfb display $DISPLAY is used, and demo_run plays the user."
    wine "$TOVI_RUN_DRIVER" --setup "$(winepath -w "$TOVI_RUN_SETUP")" --key "$TOVI_RUN_KEY" \
      --screenshot "$(winepath -w "$bmp")"
    convert "$bmp" "$TOVI_RUN_SHOTS/make-run.png"
    rm -f "$bmp"
    echo "Screenshot of the Client: $TOVI_RUN_SHOTS/make-run.png"
  fi
'
