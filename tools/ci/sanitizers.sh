#!/usr/bin/env bash
# The sanitizer stage of the test command:
#   sanitizers.sh address  the whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer,
#                          run through ctest (the host-level tests load the plug-ins of the
#                          same build, so the plug-ins are checked as well as the host code;
#                          the VST3 host's own copy of the framework is a studio host's, left
#                          uninstrumented: see tests/host/CMakeLists.txt);
#   sanitizers.sh thread   the engine, processor and editor test executables and the VST2 host tests
#                          under ThreadSanitizer, running the thread-stress tests (names containing
#                          "Stress"; in the editor, host automation while the equaliser paints);
#   sanitizers.sh          both, one after the other.
# Any sanitizer report ends the test process with a failure, which fails this script.
#   KARVELO_JOBS        parallel build and test jobs (default: the number of cores)
#   KARVELO_BUILD_ROOT  where the build folders go (default: build/ in the repository)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${KARVELO_JOBS:-$(nproc)}
build_root="${KARVELO_BUILD_ROOT:-$root/build}"
suppressions="$root/tools/ci/sanitizer-suppressions"
if [ $# -eq 0 ]; then
    set -- address thread
fi

bash "$root/tools/ci/setup.sh"

source "$root/tools/ci/virtual-display.sh"
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null || true' EXIT

stage_start=$SECONDS
elapsed() { echo "$((SECONDS - stage_start)) s"; }

# -O1 with line tables only: the framework's amalgamated modules compile several times faster
# than at -O2 -g, and the reports still name file and line.
configure() {
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DKARVELO_SANITIZE="$2" -DKARVELO_BUILD_BENCH=OFF -DKARVELO_BUILD_TOOLS=OFF
}

#==============================================================================
address() {
    local build="$build_root/asan"
    configure "$build" "address;undefined"
    cmake --build "$build" -j "$jobs"
    echo "sanitizers: ASan+UBSan build done after $(elapsed)"

    # The long host run is ten minutes of audio in the normal build; under the sanitizers a
    # minute of automated audio reaches the same code.
    ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
    LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1:suppressions=$suppressions/ubsan.supp" \
    KARVELO_LONG_RUN_SECONDS=60 \
        ctest --test-dir "$build" --output-on-failure -j "$jobs"
    echo "sanitizers: ASan+UBSan tests done after $(elapsed)"
}

#==============================================================================
thread() {
    local build="$build_root/tsan"
    configure "$build" "thread"

    local targets=()
    for target in karvelo_engine_tests karvelo_processor_tests karvelo_editor_tests karvelo_host_vst2_tests; do
        if cmake --build "$build" --target help | grep -q "^$target:"; then
            targets+=("$target")
        fi
    done

    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
    echo "sanitizers: TSan build done after $(elapsed)"

    TSAN_OPTIONS="halt_on_error=1:exitcode=88:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp" \
        ctest --test-dir "$build" -R Stress --no-tests=error --output-on-failure -j "$jobs"
    echo "sanitizers: TSan stress tests done after $(elapsed)"
}

for stage in "$@"; do
    case "$stage" in
        address) address ;;
        thread) thread ;;
        *) echo "sanitizers: unknown stage '$stage' (address or thread)" >&2; exit 2 ;;
    esac
done
