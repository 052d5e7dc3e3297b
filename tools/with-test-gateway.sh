#!/usr/bin/env bash
# Runs a command while the local test gateway (tools/dev_gateway.py --test) is up;
# TOVI_GATEWAY_HTTP, TOVI_GATEWAY_HTTPS and TOVI_GATEWAY_SELF_SIGNED name its ports.
# Its certificates are kept in TOVI_GATEWAY_CERTS (default: a folder beside the state).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -d)
certs=${TOVI_GATEWAY_CERTS:-$PWD/gateway-certs}
# Its output goes to a file, shown when the command fails: a gateway that outlived
# this script must not hold the test runner's pipe open.
# TOVI_UPDATE_FILES: a folder of setups the updater's end-to-end test has the gateway offer.
extra=()
[ -n "${TOVI_UPDATE_FILES:-}" ] && extra=(--update-files "$TOVI_UPDATE_FILES")
python3 "$here/dev_gateway.py" --test --state "$state" --certs "$certs" "${extra[@]}" </dev/null >"$state/gateway.log" 2>&1 &
gateway=$!
cleanup() {
  kill "$gateway" 2>/dev/null || true
  wait "$gateway" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
for _ in $(seq 600); do
  [ -f "$state/ports" ] && break
  kill -0 "$gateway" 2>/dev/null || { echo "with-test-gateway: the gateway did not start" >&2; cat "$state/gateway.log" >&2; exit 1; }
  sleep 0.05
done
[ -f "$state/ports" ] || { echo "with-test-gateway: the gateway is not ready" >&2; exit 1; }
set -a
. "$state/ports"
set +a
set +e
"$@"
rc=$?
set -e
if [ "$rc" -ne 0 ] && [ -s "$state/gateway.log" ]; then
  echo "with-test-gateway: the gateway's output:" >&2
  tail -n 40 "$state/gateway.log" >&2
fi
exit $rc
