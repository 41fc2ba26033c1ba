#!/bin/sh
# Makes resources/Futura_Medium.ttf and its licence from Debian's League Spartan (SIL OFL 1.1).
# The package ships the faces as CFF-outline OpenType only; the plug-in embeds a TrueType file, so the
# Medium face is converted to quadratic TrueType outlines. League Spartan declares no Reserved Font Name,
# so the converted file keeps its name. Needs: apt-get install fonts-league-spartan fontforge-nox
set -eu

here=$(cd "$(dirname "$0")" && pwd)
resources="$here/../../resources"
source_font=/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Medium.otf
copyright=/usr/share/doc/fonts-league-spartan/copyright

fontforge -lang=ff -c 'Open($1); Generate($2)' \
    "$source_font" "$resources/Futura_Medium.ttf" 2>/dev/null

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# The licence: the copyright lines and the OFL text from the package's copyright file, unfolded.
{
    echo "Futura_Medium.ttf is League Spartan Medium (version from Debian's fonts-league-spartan),"
    echo "converted from CFF to TrueType outlines without other changes. It is licensed under the"
    echo "SIL Open Font License 1.1, reproduced below."
    echo
    # Only the first stanza (Files: *) is the font's; the packaging stanza after it is not.
    sed -n '/^Files: \*/,/^Files:/p' "$copyright" > "$tmp"
    sed -n 's/^Copyright: */Copyright /p; s/^ \{2,\}\([0-9]\)/Copyright \1/p' "$tmp" | sed '/^Copyright [0-9]/!d'
    echo
    sed -n '/^License: OFL-1.1/,/^Files:/p' "$tmp" | sed '1d; /^Files:/d; s/^ //; s/^\.$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
} > "$resources/Futura_Medium-LICENSE.txt"
