#!/usr/bin/env bash
# Fuzzes the host-state reader: builds the libFuzzer target with clang, the build instrumented
# with the address and undefined-behaviour sanitizers (all but the framework's drawing modules,
# which no state reaches: see tests/fuzz/CMakeLists.txt), and runs it for a bounded
# time from the seed corpus in tests/fuzz/corpus. Any crash, sanitizer report, timeout or broken
# invariant fails the script; the input that caused it is left in build/fuzz/.
#   KARVELO_FUZZ_RUNS     how many inputs to try (default 20000)
#   KARVELO_FUZZ_SECONDS  the most time the run may take (default 60)
#   KARVELO_JOBS          parallel build jobs (default: the number of cores)
#   KARVELO_BUILD_ROOT    where the build folder goes (default: build/ in the repository)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="${KARVELO_BUILD_ROOT:-$root/build}/fuzz"
seconds="${KARVELO_FUZZ_SECONDS:-60}"
runs="${KARVELO_FUZZ_RUNS:-20000}"
jobs="${KARVELO_JOBS:-$(nproc)}"

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Only the fuzz target and the shared code it links are built: no tests, plug-ins or benchmarks.
# -O1 with line tables only, as in the sanitizer stage: the framework's modules compile several
# times faster, and a finding still names file and line.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DKARVELO_FUZZ=ON -DKARVELO_LTO=OFF -DKARVELO_BUILD_TESTS=OFF -DKARVELO_BUILD_BENCH=OFF -DKARVELO_BUILD_VST2=OFF
cmake --build "$build" -j "$jobs" --target karvelo_state_fuzzer

# The fuzzer adds what it finds to its first corpus folder: work on a copy, not on the seeds.
corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/* "$corpus"/

# A fixed seed and a fixed number of inputs make a run repeatable: a finding in CI is found again
# by the same command here. The time limit only caps a slow machine.
echo "Fuzzing setStateInformation: ${runs} inputs, at most ${seconds} s"
"$build/tests/fuzz/karvelo_state_fuzzer" "$corpus" \
    -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$build/" -print_final_stats=1
