#!/usr/bin/env bash
# Starts the suite's main program against the simulated board.
set -euo pipefail
echo "demo: not wired up yet" >&2
exit 1
