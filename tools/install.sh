#!/usr/bin/env bash
# Installs the build dependencies, builds the VST3 and VST2 plug-ins in Release and installs
# them to ~/.vst3 and ~/.vst.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/tools/ci/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKARVELO_BUILD_TESTS=OFF -DKARVELO_BUILD_BENCH=OFF
cmake --build "$build" --target Karvelo_VST3 Karvelo_VST

artefacts="$build/plugin/Karvelo_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Karvelo.vst3"
cp -R "$artefacts/VST3/Karvelo.vst3" "$HOME/.vst3/"
cp "$artefacts/VST/libKarvelo.so" "$HOME/.vst/Karvelo.so"

echo "Installed:"
echo "  VST3: $HOME/.vst3/Karvelo.vst3"
echo "  VST2: $HOME/.vst/Karvelo.so"
