#!/usr/bin/env bash
# Configures and builds the whole suite into build/ (programs in build/bin).
# LAB_CMAKE_OPTIONS adds options to the configure step, e.g. LAB_CMAKE_OPTIONS=-DLAB_WXMSW=OFF to leave the
# wxWidgets programs for Windows out; such a choice stays in build/ until it is changed again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# shellcheck disable=SC2086 # the options are meant to be split into words
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LAB_CMAKE_OPTIONS:-}
cmake --build build -j"$(nproc)"
