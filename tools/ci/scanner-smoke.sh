#!/usr/bin/env bash
# A real host's view of the built plug-ins: Ardour's plug-in scanners (Debian's ardour package)
# load the VST3 bundle and the VST2 module the way Ardour does when it indexes plug-ins, and write
# what they found to their cache files. The plug-in must be found with its name, its maker and two
# audio inputs and two outputs.
#   scanner-smoke.sh BUILD_DIR   (the plug-ins under BUILD_DIR/plugin/Karvelo_artefacts)
set -euo pipefail

build=${1:?usage: scanner-smoke.sh BUILD_DIR}
artefacts="$build/plugin/Karvelo_artefacts"

if [ ! -d "$artefacts" ]; then
    echo "scanner: no plug-ins built under $artefacts" >&2
    exit 1
fi

# Only the scanners are wanted, not the desktop session the recommended packages bring.
if ! dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed"; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends ardour
fi

vst3_scanner=$(dpkg -L ardour | grep '/ardour-vst3-scanner$' | head -n 1)
vst2_scanner=$(dpkg -L ardour | grep '/ardour-vst-scanner$' | head -n 1)

# The scanners link Ardour's own libraries, which live beside them rather than on the loader's path.
export LD_LIBRARY_PATH="$(dirname "$vst3_scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

vst3_bundle=$(find "$artefacts" -type d -name 'Karvelo.vst3' | head -n 1)
vst2_module=$(find "$artefacts" -path '*/VST/*' -name '*.so' | head -n 1)

# The scanners write their findings under the user's cache folder: a fresh one, so that nothing
# from an earlier scan is read back.
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME="$cache" HOME="$cache"

failures=0

# check KIND FILE ATTRIBUTE=VALUE...: every attribute of the cache file's plug-in entry as given.
check() {
    local kind=$1 file=$2
    shift 2

    for pair in "$@"; do
        if grep -q " ${pair%%=*}=\"${pair#*=}\"" "$file"; then
            echo "scanner: $kind: ${pair%%=*} is \"${pair#*=}\""
        else
            echo "scanner: $kind: expected ${pair%%=*}=\"${pair#*=}\" in:" >&2
            cat "$file" >&2
            failures=$((failures + 1))
        fi
    done
}

# scan KIND SCANNER PLUGIN CACHE_SUFFIX: runs one scanner, bounded in time as Ardour bounds it.
scan() {
    local kind=$1 scanner=$2 plugin=$3 suffix=$4

    if [ -z "$plugin" ]; then
        echo "scanner: $kind: no plug-in under $artefacts" >&2
        failures=$((failures + 1))
        return
    fi

    if ! timeout 60 "$scanner" --force "$plugin"; then
        echo "scanner: $kind: $(basename "$scanner") failed on $plugin" >&2
        failures=$((failures + 1))
        return
    fi

    local file
    file=$(find "$cache" -name "*$suffix" | head -n 1)

    if [ -z "$file" ]; then
        echo "scanner: $kind: $(basename "$scanner") wrote no cache file for $plugin" >&2
        failures=$((failures + 1))
        return
    fi

    shift 4
    check "$kind" "$file" "$@"
}

scan VST3 "$vst3_scanner" "$vst3_bundle" .v3i name=Karvelo vendor=Brenmoor n_inputs=2 n_outputs=2
scan VST2 "$vst2_scanner" "$vst2_module" .v2i name=Karvelo creator=Brenmoor n_inputs=2 n_outputs=2

if [ "$failures" -ne 0 ]; then
    echo "scanner: $failures check(s) failed" >&2
    exit 1
fi

echo "scanner: both plug-ins scanned as Karvelo by Brenmoor, 2 in / 2 out"
