#!/usr/bin/env bash
# Installs the build dependencies, builds everything with its tests and runs the whole suite.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tests"
jobs=$(nproc)

bash "$root/tools/ci/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"

# A virtual display with Mesa's software OpenGL for the editor tests.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
export LIBGL_ALWAYS_SOFTWARE=1

ctest --test-dir "$build" --output-on-failure -j "$jobs"
