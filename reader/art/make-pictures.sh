#!/usr/bin/env bash
# Draws the reader's pictures (logo, window icon, status lights) and writes them as PNG and as XPM
# sources that the program compiles in. Run it again only to change a picture; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"

# Logo 304 x 220: a charge curve and a bit trace on a blue card, transparent around the rounded corners.
convert -size 304x220 xc:none \
  \( -size 296x212 gradient:'#1d4e89-#5fa8d3' \( -size 296x212 radial-gradient:'#ffffff80-#00000000' \) \
     -compose Overlay -composite \
     \( -size 296x212 xc:none -fill white -draw 'roundrectangle 0,0 295,211 24,24' \) -compose DstIn -composite \) \
  -geometry +4+4 -compose Over -composite \
  -stroke '#ffd23f' -strokewidth 4 -fill none -draw 'line 30,160 40,142 line 40,142 50,127 line 50,127 60,115 line 60,115 70,105 line 70,105 80,97 line 80,97 90,90 line 90,90 100,85 line 100,85 110,80 line 110,80 120,77 line 120,77 130,74 line 130,74 140,71 line 140,71 150,69 line 150,69 160,67 line 160,67 170,66 line 170,66 180,65 line 180,65 190,64 line 190,64 200,63 line 200,63 210,63 line 210,63 220,62 line 220,62 230,62 line 230,62 240,61 line 240,61 250,61 line 250,61 260,61 line 260,61 270,61 line 270,61 280,61' \
  -stroke '#7ee081' -strokewidth 4 -draw 'line 30,60 40,78 line 40,78 50,93 line 50,93 60,105 line 60,105 70,115 line 70,115 80,123 line 80,123 90,130 line 90,130 100,135 line 100,135 110,140 line 110,140 120,143 line 120,143 130,146 line 130,146 140,149 line 140,149 150,151 line 150,151 160,153 line 160,153 170,154 line 170,154 180,155 line 180,155 190,156 line 190,156 200,157 line 200,157 210,157 line 210,157 220,158 line 220,158 230,158 line 230,158 240,159 line 240,159 250,159 line 250,159 260,159 line 260,159 270,159 line 270,159 280,159' \
  -stroke '#ee4266' -strokewidth 3 -draw 'line 30,198 60,198 line 60,198 60,178 line 60,178 110,178 line 110,178 110,198 line 110,198 160,198 line 160,198 160,178 line 160,178 220,178 line 220,178 220,198 line 220,198 280,198' \
  -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 34 -annotate +36+46 'Brennvik' \
  -channel A -threshold 50% +channel -dither None -colors 251 logo.png

# Window icon 32 x 32 in 16 colours: a small plot with a curve.
convert -size 32x32 xc:'#1d4e89' -fill '#5fa8d3' -draw 'rectangle 3,3 28,28' \
  -stroke black -strokewidth 2 -draw 'line 6,4 6,26' -draw 'line 6,26 28,26' \
  -stroke '#ffd23f' -fill none -draw 'line 7,24 9,17 line 9,17 11,13 line 11,13 14,10 line 14,10 18,8 line 18,8 22,7 line 22,7 27,7' \
  -dither None -colors 16 icon.png

# Status lights 16 x 16: a round lamp, lit red or dark grey, transparent around it.
lamp() {  # name inner outer
  convert -size 16x16 radial-gradient:"$2"-"$3" \
    \( -size 16x16 xc:black -fill white -draw 'circle 7.5,7.5 7.5,1' \) -alpha off -compose CopyOpacity -composite \
    -channel A -threshold 50% +channel "$1.png"
}
lamp led_on '#ffb0a0' '#b00000'
lamp led_off '#e8e8e8' '#606060'

for p in logo icon led_on led_off; do
  convert "$p.png" "/tmp/$p.$$.xpm"
  python3 xpm-to-source.py "/tmp/$p.$$.xpm" "${p}_xpm" > "$p.xpm"
  rm -f "/tmp/$p.$$.xpm"
done
