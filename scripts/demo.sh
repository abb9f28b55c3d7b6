#!/usr/bin/env bash
# The main job: the suite's main program against the simulated Brennvik board.
# The simulator prints its pseudo-terminal's path; the program finds the board there through
# BRENNVIK_PORT. The simulator is stopped by its pid when the program ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"

# The program to show and how it is started; the rest of the script does not depend on it.
program=("$bin/brennvik-test")

workdir=$(mktemp -d)
simpid=
terminal=
cleanup() {
  if [[ -n "$simpid" ]]; then
    kill "$simpid" 2>/dev/null || true
    wait "$simpid" 2>/dev/null || true
  fi
  # The console leaves the terminal in single-key mode; give the shell its terminal back as it was.
  if [[ -n "$terminal" ]]; then stty "$terminal" 2>/dev/null || true; fi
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
echo "demo: simulated board on $port"

if [[ -t 0 ]]; then terminal=$(stty -g); fi
BRENNVIK_PORT="$port" "${program[@]}"
# The key that ended the console is still waiting on the terminal; it is not meant for the shell.
if [[ -t 0 ]]; then read -r -t 0.1 -n 1 _ || true; fi
