#!/usr/bin/env bash
# Runs every test of the suite: unit, simulation and GUI tests, the GUI ones under one Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/build"
exec "$top/scripts/with-xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@"
