#!/usr/bin/env bash
# Packs the menu icons (data/icons/hicolor/NxN/apps/pipelink.png) into one
# Windows icon file, each size as the PNG it is:
#   make-ico.sh OUT.ico PNG...
set -euo pipefail
out=$1
shift
# Little-endian words of 2 and 4 bytes.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# The side of a PNG, from its header's width field.
side() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
{
  le16 0
  le16 1  # an icon
  le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    n=$(side "$png")
    size=$(stat -c %s "$png")
    # 256 is written as 0.
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n & 255)))\\x00\\x00"
    le16 1   # planes
    le16 32  # bits a pixel
    le32 "$size"
    le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$out.part"
mv "$out.part" "$out"
