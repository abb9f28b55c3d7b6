#!/usr/bin/env bash
# Runs every test of the suite: unit, simulation and GUI tests, the GUI ones under one Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/build"
# No test may reach the machine's real ports: the engine's real port back ends refuse every call with this set.
export LAB_NO_REAL_PORTS=1
exec "$top/scripts/with-xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@"
