#!/usr/bin/env bash
# Runs every test of the suite: unit, simulation and GUI tests, the GUI ones under one Xvfb.
# Fails when a test fails and when a test driver cannot list its tests (a suite that is not registered is a
# failure, not a smaller count). Tests that skipped are named at the end, each with its reason.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/build" || exit 1
# No test may reach the machine's real ports: the engine's real port back ends refuse every call with this set.
export LAB_NO_REAL_PORTS=1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$top/scripts/with-xvfb.sh" ctest --output-on-failure -j"$(nproc)" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
python3 "$top/scripts/test-report.py" "$log" Testing/Temporary/LastTest.log || status=1
exit "$status"
