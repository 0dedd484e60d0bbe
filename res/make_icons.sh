#!/usr/bin/env bash
# Renders icons/tallowick.svg to the PNG sizes of the window icon and packs
# them into the Windows icon. Needs ImageMagick with an SVG reader.
set -euo pipefail
cd "$(dirname "$0")/icons"
pngs=()
for size in 16 24 32 48 256; do
  convert -background none -density 384 tallowick.svg -resize "${size}x${size}" \
    -strip "PNG32:tallowick-${size}.png"
  pngs+=("tallowick-${size}.png")
done
convert "${pngs[@]}" ../tallowick.ico
