#!/bin/sh
# Makes the picture fixtures of the graphics tests with ImageMagick, each beside a raw
# 8-bit RGBA dump (top row first) of what ImageMagick itself reads from it.
set -e
convert=$1
out=$2
mkdir -p "$out"
cd "$out"

# TGA files are written top row first and marked so (-orient TopLeft), as ImageMagick
# leaves the rows in that order whatever the origin bit says.
# Run-length TGA (ImageMagick codes each row on its own; the test re-packs it across rows).
"$convert" -size 6x4 xc:red -fill blue -draw "point 2,1" -fill lime -draw "point 5,3" -alpha off \
  -orient TopLeft -compress RLE rle.tga
# 16-bit TGA (5 bits per colour).
"$convert" -size 7x5 gradient:red-blue -fill white -draw "point 3,2" -depth 5 -orient TopLeft depth16.tga
# BMP3 files: 24-bit of width 5 (one fill byte per row) and 8-bit with a palette.
"$convert" -size 5x3 gradient:yellow-navy -fill red -draw "point 0,0" BMP3:width5.bmp
"$convert" -size 3x17 gradient:white-black -rotate 90 -fill red -draw "point 16,2" -type Palette -compress None \
  BMP3:palette.bmp
# PNG with a palette and a transparency chunk, and a 16-bit grey PNG.
"$convert" -size 4x3 xc:red -alpha set -fill blue -draw "color 1,1 point" -fill "rgba(0,255,0,0)" \
  -draw "color 3,2 point" -type PaletteAlpha PNG8:palette.png
"$convert" -size 9x3 gradient:black-white -colorspace Gray -define png:color-type=0 -define png:bit-depth=16 \
  PNG:grey16.png

for f in rle.tga depth16.tga width5.bmp palette.bmp palette.png grey16.png; do
  "$convert" "$f" -depth 8 "RGBA:$f.rgba"
done
touch done
