#!/usr/bin/env bash
# The main job: the data-logger reader against the simulated Brennvik board.
# The simulator prints its pseudo-terminal's path; the reader finds the board there through
# BRENNVIK_PORT. Its analog inputs move, so the curves of "XT-Schreiber" show something after Start.
# The simulator is stopped by its pid when the reader's window is closed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"

if [[ -z "${DISPLAY:-}" ]]; then
  echo "demo: the reader is a window program and needs an X display (DISPLAY is not set)" >&2
  exit 1
fi

workdir=$(mktemp -d)
simpid=
cleanup() {
  if [[ -n "$simpid" ]]; then
    kill "$simpid" 2>/dev/null || true
    wait "$simpid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT

"$bin/brennvik-boardsim" >"$workdir/port" &
simpid=$!
for _ in $(seq 50); do
  [[ -s "$workdir/port" ]] && break
  sleep 0.1
done
port=$(head -n1 "$workdir/port")
if [[ -z "$port" ]]; then
  echo "demo: the board simulator did not start" >&2
  exit 1
fi
echo "demo: simulated board on $port; press Start on \"XT-Schreiber\""

BRENNVIK_PORT="$port" "$bin/brennvik-reader"
