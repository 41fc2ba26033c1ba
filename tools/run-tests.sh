#!/usr/bin/env bash
# Installs the build dependencies, builds everything with its tests and runs the whole suite, then
# the stages that prove the plug-ins in a real host's scanner and under the sanitizers.
#   KARVELO_JOBS        parallel build and test jobs (default: the number of cores)
#   KARVELO_BUILD_ROOT  where the build folders go (default: build/ in the repository)
#   KARVELO_QUICK=1     the normal build, its tests and the scanner only
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${KARVELO_BUILD_ROOT:-$root/build}"
build="$build_root/tests"
jobs="${KARVELO_JOBS:-$(nproc)}"
export KARVELO_JOBS="$jobs" KARVELO_BUILD_ROOT="$build_root"

start=$SECONDS
timings=()
stage_start=$SECONDS
stage_done() {
    timings+=("$(printf '%-34s %4d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}
report_timings() {
    echo "== stage times (total $((SECONDS - start)) s, $jobs jobs)"
    printf '   %s\n' "${timings[@]}"
}
trap report_timings EXIT

bash "$root/tools/ci/setup.sh"
stage_done "setup"

# Optimised as in use (-O2), with line tables only: full
# debug information makes the framework's amalgamated modules compile a third slower.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELO_LTO=OFF \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build "$build" -j "$jobs"
stage_done "build"

# A display of its own for the editor tests and the hosts' editor stress, never the caller's.
unset DISPLAY
source "$root/tools/ci/virtual-display.sh"
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; report_timings' EXIT

ctest --test-dir "$build" --output-on-failure -j "$jobs"
stage_done "tests"

bash "$root/tools/ci/scanner-smoke.sh" "$build"
stage_done "scanner smoke test"

if [ "${KARVELO_QUICK:-0}" = 1 ]; then
    exit 0
fi

bash "$root/tools/ci/sanitizers.sh" address
stage_done "ASan+UBSan build and whole suite"

bash "$root/tools/ci/sanitizers.sh" thread
stage_done "TSan build and stress tests"

KARVELO_FUZZ_SECONDS="${KARVELO_FUZZ_SECONDS:-60}" bash "$root/tools/ci/fuzz.sh"
stage_done "state fuzzer build and run"
