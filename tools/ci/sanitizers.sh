#!/usr/bin/env bash
# The sanitizer stage of the test command:
#  1. build/asan: the whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer, run
#     through ctest (the host-level tests load the deliverables of the same build, so the
#     plug-ins are checked as well as the host code);
#  2. build/tsan: the engine and processor test executables and the VST2 host tests under
#     ThreadSanitizer, running the thread-stress tests (names containing "Stress").
# Any sanitizer report ends the test process with a failure, which fails this script.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${KARVELO_JOBS:-$(nproc)}
suppressions="$root/tools/ci/sanitizer-suppressions"

bash "$root/tools/ci/setup.sh"

# The editor tests draw through Mesa's software OpenGL on a virtual display.
if [ -z "${DISPLAY:-}" ]; then
    display=":$((190 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1600x1400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY="$display"
fi
export LIBGL_ALWAYS_SOFTWARE=1

stage_start=$SECONDS
elapsed() { echo "$(( (SECONDS - stage_start) / 60 )) min $(( (SECONDS - stage_start) % 60 )) s"; }

# -O1 with line tables only: the framework's amalgamated modules compile several times faster
# than at -O2 -g, and the reports still name file and line.
configure() {
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DKARVELO_SANITIZE="$2" -DKARVELO_BUILD_BENCH=OFF -DKARVELO_BUILD_TOOLS=OFF
}

#==============================================================================
asan="$root/build/asan"
configure "$asan" "address;undefined"
cmake --build "$asan" -j "$jobs"
echo "sanitizers: ASan+UBSan build done after $(elapsed)"

export ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1:suppressions=$suppressions/ubsan.supp"
# The long host run is about ten minutes of audio in the normal build; under the sanitizers a
# minute of automated audio finds the same memory faults at a fraction of the time.
export KARVELO_LONG_RUN_SECONDS=60

ctest --test-dir "$asan" --output-on-failure -j "$jobs"
echo "sanitizers: ASan+UBSan tests done after $(elapsed)"

unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

#==============================================================================
tsan="$root/build/tsan"
configure "$tsan" "thread"

targets=()
for target in karvelo_engine_tests karvelo_processor_tests karvelo_host_vst2_tests; do
    if cmake --build "$tsan" --target help | grep -q "^$target:"; then
        targets+=("$target")
    fi
done

cmake --build "$tsan" -j "$jobs" --target "${targets[@]}"
echo "sanitizers: TSan build done after $(elapsed)"

export TSAN_OPTIONS="halt_on_error=1:exitcode=88:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"
ctest --test-dir "$tsan" -R Stress --no-tests=error --output-on-failure -j "$jobs"
echo "sanitizers: TSan stress tests done after $(elapsed)"
