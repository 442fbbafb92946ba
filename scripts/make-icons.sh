#!/usr/bin/env bash
# Draws the menu icons with the game's own renderer: the title's pipe letter P,
# taken from a pipelink-replay shot and scaled with ImageMagick into
# data/icons/hicolor/NxN/apps/pipelink.png, and the web page's icons for a
# phone's home screen into data/icons/web/pipelink-N.png, and the maskable one
# (data/icons/web/pipelink-maskable-512.png), which a home screen may cut to a
# circle or a rounded square: the P within the middle 70 %, the rest the
# title's black.
#   scripts/make-icons.sh [BUILD_DIR]     (default: build)
#
# The shot is taken at 30 s of virtual time with no key pressed: long after
# the title has turned its pieces back and laid the credits over the board, in
# its last loop, which waits for a key for ever. Drawing that takes longer
# before the picture is complete still finishes well before then. The letter P
# (columns 2 to 5, rows 2 to 5 of the title board) holds neither the corner that
# keeps turning nor the shimmering credits, so any moment of the last loop gives
# the same icon.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
replay=$build/pipelink-replay
[ -x "$replay" ] || { echo "make-icons.sh: $replay is not built" >&2; exit 1; }
command -v convert >/dev/null || { echo "make-icons.sh: ImageMagick's convert is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$replay" --seed 1 --until 30000 --shot 30000:"$work/title.png"

# A square of 160 screen pixels around the P, which spans x 89..178 and
# y 87..213 on the 640x480 screen.
convert "$work/title.png" -crop 160x160+54+70 +repage "$work/p.png"
icon() {
  local n=$1 out=$2
  mkdir -p "$(dirname "$out")"
  # No time stamps or other chunks, so the same picture gives the same file.
  convert "$work/p.png" -filter Lanczos -resize ${n}x${n} -strip \
    -define png:exclude-chunks=date,time "$out"
  echo "$out"
}
for n in 16 32 48 64 128 256; do
  icon "$n" "data/icons/hicolor/${n}x${n}/apps/pipelink.png"
done
for n in 192 512; do
  icon "$n" "data/icons/web/pipelink-$n.png"
done
# A maskable icon's safe zone is the circle of 80 % of its width in the middle.
convert "$work/p.png" -filter Lanczos -resize 358x358 -background black -gravity center -extent 512x512 \
  -strip -define png:exclude-chunks=date,time data/icons/web/pipelink-maskable-512.png
echo data/icons/web/pipelink-maskable-512.png
