#!/bin/sh
# Regenerate the PNG artwork from the SVG sources in this directory.
# Developer tool only: the build uses the committed PNGs.
#
# Needs: rsvg-convert (Debian: librsvg2-bin), ImageMagick `convert`;
#        optipng is used when installed (optional).
# The SVGs contain no <text>; lettering was converted to paths with
# text2path.py (needs python3-fonttools + fonts-dejavu-core) - only needed
# when changing the wording.
set -eu
SRC=$(cd "$(dirname "$0")" && pwd)
ASSETS=$(dirname "$SRC")
mkdir -p "$ASSETS/image" "$ASSETS/icon"

render() { # svg-name out-dir width height
    out="$ASSETS/$2/$1.png"
    tmp="$out.tmp.png"
    rsvg-convert -w "$3" -h "$4" -o "$tmp" "$SRC/$1.svg"
    convert "$tmp" -strip "PNG32:$out"
    rm -f "$tmp"
    if command -v optipng >/dev/null 2>&1; then
        optipng -quiet -o5 -strip all "$out"
    fi
    echo "$out ($3x$4)"
}

render logo               image 512  512
render main_logo          image 1200 360
for i in home orders history bills settings search; do
    render "${i}_icon"    icon  128  128
done
render no_data_found_icon icon  256  256

# The application icon of the desktop entry, at the hicolor theme's sizes
# (the scalable one is app_icon.svg itself).
for n in 16 22 24 32 48 64 128 256; do
    dir="appicon/hicolor/${n}x${n}/apps"
    mkdir -p "$ASSETS/$dir"
    render app_icon "$dir" "$n" "$n"
    mv "$ASSETS/$dir/app_icon.png" "$ASSETS/$dir/brimvale-pos.png"
done
