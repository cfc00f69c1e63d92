#!/usr/bin/env bash
# Draws Kestrune's pictures with ImageMagick: the program icon, the banknotes
# beside the levels, and the six sponsor banner pictures. The outputs are
# committed beside this script; run it again after changing a picture.
set -eu
cd "$(dirname "$0")"
im=$(command -v convert-im6.q16 || command -v magick || echo /usr/bin/convert)
bold=DejaVu-Sans-Bold
regular=DejaVu-Sans

# Program icon: three candles over a pivot line, 32 x 32 and 16 x 16, in a
# 16-colour palette each.
icon_at() {  # size
    local s=$1
    "$im" -size "${s}x${s}" xc:'#123c69' -fill '#f2c14e' -stroke none \
        -draw "rectangle 0,$((s * 9 / 16)) $((s - 1)),$((s * 9 / 16 + s / 16))" \
        -fill '#2fbf71' -draw "rectangle $((s * 3 / 16)),$((s * 4 / 16)) $((s * 5 / 16)),$((s * 12 / 16))" \
        -fill '#e63946' -draw "rectangle $((s * 7 / 16)),$((s * 6 / 16)) $((s * 9 / 16)),$((s * 14 / 16))" \
        -fill '#2fbf71' -draw "rectangle $((s * 11 / 16)),$((s * 2 / 16)) $((s * 13 / 16)),$((s * 10 / 16))" \
        -fill white -draw "line $((s * 4 / 16)),$((s * 2 / 16)) $((s * 4 / 16)),$((s * 14 / 16))" \
        -draw "line $((s * 8 / 16)),$((s * 4 / 16)) $((s * 8 / 16)),$((s * 15 / 16))" \
        -draw "line $((s * 12 / 16)),$((s * 1 / 16)) $((s * 12 / 16)),$((s * 12 / 16))" \
        +dither -colors 16 -type Palette "BMP3:icon-$s.bmp"
}
icon_at 32
icon_at 16
"$im" icon-32.bmp icon-16.bmp +dither -colors 16 kestrune.ico
rm -f icon-32.bmp icon-16.bmp

# The same icon for the desktop's menus, drawn from icons/kestrune.svg at
# the sizes desktops use.
for size in 16 32 48 64 128 256; do
    "$im" -background none -density $((size * 72 / 16)) icons/kestrune.svg -resize "${size}x${size}" \
        "PNG32:icons/kestrune-$size.png"
done

# Decorative picture: a fanned stack of banknotes, 164 x 254.
note() {  # file, colour, angle, value
    "$im" -size 120x60 "xc:$2" -fill none -stroke '#1d3b2a' -strokewidth 2 -draw 'rectangle 4,4 115,55' \
        -fill '#ffffff66' -stroke none -draw 'ellipse 60,30 16,20 0,360' \
        -fill '#1d3b2a' -font "$bold" -pointsize 14 -draw "text 9,22 '$4'" -draw "text 80,50 '$4'" \
        -background none -rotate "$3" "PNG32:$1"
}
note note1.png '#9fd3a8' -20 100
note note2.png '#c9e4b4' 15 50
note note3.png '#a8c8e8' -8 20
note note4.png '#e8d8a0' 22 10
"$im" -size 164x254 xc:white note1.png -geometry +2+8 -composite note2.png -geometry +8+66 -composite \
    note3.png -geometry +6+128 -composite note4.png -geometry +10+168 -composite -quality 92 banknotes.jpg
rm -f note1.png note2.png note3.png note4.png

# Sponsor banner pictures, 550 x 130, one frame, no transparency.
banner() {  # number, background, accent, headline, line
    "$im" -size 550x130 "gradient:$2-#0b1d33" \
        -fill "$3" -draw "rectangle 0,0 12,130" \
        -fill white -font "$bold" -pointsize 15 -draw "text 30,30 'CORVELL MARKETS'" \
        -fill "$3" -font "$bold" -pointsize 24 -draw "text 30,72 '$4'" \
        -fill '#dce6f2' -font "$regular" -pointsize 15 -draw "text 30,106 '$5'" \
        -fill none -stroke "$3" -strokewidth 2 -draw "polyline 430,100 460,80 485,90 515,50 535,60" \
        +dither -colors 64 -alpha off "banner$1.gif"
}
banner 1 '#1e4f8c' '#f2c14e' 'Trade currencies worldwide' 'A forex broker for traders who count every pip'
banner 2 '#1c6b4a' '#7ee2a8' 'Spreads from 0.8 pips' 'On EUR/USD, GBP/USD, USD/JPY and 40 more pairs'
banner 3 '#5a2d82' '#d7a8ff' 'Orders filled in milliseconds' 'No requotes, no dealing desk, 24 hours a day'
banner 4 '#8c3b1e' '#ffb38a' 'MetaTrader 4 ready' 'Your charts, your pivots, your platform'
banner 5 '#1e6f8c' '#8ae0ff' 'Free demo account' 'Practise with 10,000 in virtual funds'
banner 6 '#a01c2c' '#ffe066' 'Open your account today!' 'Click here to open an account with Corvell Markets'
