#!/usr/bin/env bash
# `make bench`: runs every benchmark program, native ones directly, Windows ones under Wine.
set -euo pipefail
native=$(realpath "$1"); windows=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# The two shipped files: the setup is what the user downloads, the Client rides inside it.
echo "== sizes of the shipped executables"
for exe in tovi.hub.exe tovi.hub-Установка.exe; do
  budget=""
  [ "$exe" = tovi.hub.exe ] && budget=" (budget 1.00 MB)"
  stat -c %s "$windows/bin/$exe" | awk -v exe="$exe" -v budget="$budget" \
    '{ printf "%s: %d bytes, %.2f MB%s\n", exe, $1, $1 / 1e6, budget }'
done
for b in "$native"/tests/bench_*; do
  [ -x "$b" ] || continue
  echo "== native $(basename "$b")"; "$b"
done
# The local test gateway runs around the Windows benchmarks that talk to it.
TOVI_GATEWAY_CERTS="$windows/gateway-certs" \
"$here/with-test-gateway.sh" "$here/wine-session.sh" "$windows/bench-prefix" bash -c '
  for b in "'"$windows"'"/tests/bench_*.exe; do
    [ -e "$b" ] || continue
    echo "== windows $(basename "$b")"; wine "$b"
  done'
