#!/usr/bin/env bash
# Installs what the build and the tests need, from Debian 12's packages only.
set -euo pipefail

packages=(
    # build (patch: our fix to the framework's VST3 client is applied when configuring)
    juce-modules-source fst-dev cmake ninja-build g++ pkg-config patch
    # tests: GoogleTest, a virtual display with Mesa's OpenGL, the XTEST pointer, shader
    # validation, fuzzing
    libgtest-dev xvfb xauth libgl1-mesa-dri libxtst-dev glslang-tools clang libclang-rt-14-dev
    # benchmark reference
    libfftw3-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
