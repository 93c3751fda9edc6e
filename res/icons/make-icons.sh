#!/usr/bin/env bash
# Draws the toolbar buttons and the program icon (48 x 48) with ImageMagick.
# The PNG files are kept in the tree; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'NanumGothic:bold' 2>/dev/null || true)
base=(-size 48x48 xc:none -stroke '#303030' -strokewidth 2)
icon() { local name=$1; shift; convert "${base[@]}" "$@" "$name.png"; }
label() { convert "$1.png" -font "$font" -pointsize "$3" -fill "$4" -stroke none -gravity center \
          -annotate +0+0 "$2" "$1.png"; }

icon zoom_in  -fill white -draw 'circle 20,20 20,6' -draw 'line 30,30 44,44' -draw 'line 13,20 27,20' -draw 'line 20,13 20,27'
icon zoom_out -fill white -draw 'circle 20,20 20,6' -draw 'line 30,30 44,44' -draw 'line 13,20 27,20'
icon new      -fill white -draw 'polygon 10,4 30,4 40,14 40,44 10,44' -draw 'polyline 30,4 30,14 40,14'
icon open     -fill '#F0C040' -draw 'polygon 4,12 18,12 22,16 42,16 42,42 4,42'
icon save     -fill '#4060C0' -draw 'rectangle 6,6 42,42' -fill white -draw 'rectangle 14,8 34,20' -fill '#D0D0D0' -draw 'rectangle 12,28 36,42'
icon print    -fill white -draw 'rectangle 14,4 34,18' -fill '#B0B0B0' -draw 'rectangle 4,18 44,36' -fill white -draw 'rectangle 14,30 34,44'
icon cut      -fill none -draw 'circle 14,36 14,42' -draw 'circle 34,36 34,42' -draw 'line 17,31 34,6' -draw 'line 31,31 14,6'
icon copy     -fill white -draw 'rectangle 6,4 28,32' -draw 'rectangle 18,14 40,44'
icon paste    -fill '#C09050' -draw 'rectangle 8,8 36,44' -fill white -draw 'rectangle 16,4 28,12' -draw 'rectangle 20,18 42,44'
icon about    -fill '#3070D0' -draw 'circle 24,24 24,4'
label about '?' 30 white
icon text     -fill white -draw 'rectangle 4,4 44,44'
label text 'A' 30 '#202020'
icon barcode  -fill white -draw 'rectangle 4,8 44,40' -fill '#202020' -stroke none \
              -draw 'rectangle 8,12 9,36' -draw 'rectangle 12,12 15,36' -draw 'rectangle 18,12 19,36' \
              -draw 'rectangle 22,12 23,36' -draw 'rectangle 26,12 29,36' -draw 'rectangle 32,12 33,36' \
              -draw 'rectangle 36,12 39,36'
icon qrcode   -fill white -draw 'rectangle 4,4 44,44' -fill '#202020' -stroke none \
              -draw 'rectangle 8,8 19,19' -draw 'rectangle 29,8 40,19' -draw 'rectangle 8,29 19,40' \
              -draw 'rectangle 24,24 27,27' -draw 'rectangle 30,30 33,33' -draw 'rectangle 36,26 39,29' \
              -draw 'rectangle 26,36 29,40' -fill white -draw 'rectangle 11,11 16,16' -draw 'rectangle 32,11 37,16' \
              -draw 'rectangle 11,32 16,37'
icon picture  -fill '#A0D0F0' -draw 'rectangle 4,8 44,40' -fill '#40A040' -draw 'polygon 6,38 18,22 28,34 34,28 42,38' -fill '#F0D040' -draw 'circle 34,16 34,20'
icon line     -strokewidth 3 -draw 'line 8,40 40,8'
icon rect     -fill none -strokewidth 3 -draw 'rectangle 8,12 40,36'
icon paper_reset -fill white -draw 'rectangle 10,4 38,44' -stroke '#C03030' -draw 'line 4,24 44,24' -draw 'polyline 8,20 4,24 8,28' -draw 'polyline 40,20 44,24 40,28'
icon form_control -fill '#E0E0E0' -draw 'rectangle 4,4 44,44' -fill white -draw 'rectangle 8,10 40,16' -draw 'rectangle 8,22 40,28' -draw 'rectangle 8,34 24,40'
icon settings -fill '#909090' -draw 'circle 24,24 24,8' -fill white -draw 'circle 24,24 24,18'
icon tabrino  -fill '#F8F8F0' -draw 'roundrectangle 4,8 44,40 4,4' -fill '#202020' -stroke none \
              -draw 'rectangle 10,26 11,36' -draw 'rectangle 14,26 16,36' -draw 'rectangle 19,26 20,36' -draw 'rectangle 23,26 25,36'
label tabrino 'T' 18 '#C03030'
