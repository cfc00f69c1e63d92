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

# Decorative picture: a fanned stack of banknotes, 164 x 254, every note
# whole within it. Drawn at 1x and at 2x (for screens of 144 dots per inch
# and more), from the same numbers.
note() {  # file, scale, colour, angle, value
    local k=$2
    "$im" -size "$((120 * k))x$((60 * k))" "xc:$3" -fill none -stroke '#1d3b2a' -strokewidth "$((2 * k))" \
        -draw "rectangle $((4 * k)),$((4 * k)) $((116 * k - 1)),$((56 * k - 1))" \
        -fill '#ffffff66' -stroke none -draw "ellipse $((60 * k)),$((30 * k)) $((16 * k)),$((20 * k)) 0,360" \
        -fill '#1d3b2a' -font "$bold" -pointsize "$((14 * k))" -draw "text $((9 * k)),$((22 * k)) '$5'" \
        -draw "text $((80 * k)),$((50 * k)) '$5'" -background none -rotate "$4" "PNG32:$1"
}
banknotes() {  # scale, file
    local k=$1
    note note1.png "$k" '#9fd3a8' -20 100
    note note2.png "$k" '#c9e4b4' 15 50
    note note3.png "$k" '#a8c8e8' -8 20
    note note4.png "$k" '#e8d8a0' 14 10
    "$im" -size "$((164 * k))x$((254 * k))" xc:white \
        note1.png -geometry "+$((2 * k))+$((4 * k))" -composite note2.png -geometry "+$((8 * k))+$((58 * k))" -composite \
        note3.png -geometry "+$((6 * k))+$((112 * k))" -composite note4.png -geometry "+$((10 * k))+$((160 * k))" -composite \
        -quality 92 "$2"
    rm -f note1.png note2.png note3.png note4.png
}
banknotes 1 banknotes.jpg
banknotes 2 banknotes@2x.jpg

# Sponsor banner pictures, 550 x 130, one frame, no transparency; at 1x and
# at 2x.
# The chart's zigzag at scale k, one segment at a time (ImageMagick's
# polyline joins some of its larger ones wrongly).
chart_line() {  # scale
    local points=(430 100 460 80 485 90 515 50 535 60) i segments=""
    for (( i = 0; i + 3 < ${#points[@]}; i += 2 )); do
        segments+="line $((points[i] * $1)),$((points[i + 1] * $1)) $((points[i + 2] * $1)),$((points[i + 3] * $1)) "
    done
    echo "$segments"
}
banner_at() {  # file, scale, background, accent, headline, line
    local k=$2
    "$im" -size "$((550 * k))x$((130 * k))" "gradient:$3-#0b1d33" \
        -fill "$4" -draw "rectangle 0,0 $((13 * k - 1)),$((130 * k))" \
        -fill white -font "$bold" -pointsize "$((15 * k))" -draw "text $((30 * k)),$((30 * k)) 'CORVELL MARKETS'" \
        -fill "$4" -font "$bold" -pointsize "$((24 * k))" -draw "text $((30 * k)),$((72 * k)) '$5'" \
        -fill '#dce6f2' -font "$regular" -pointsize "$((15 * k))" -draw "text $((30 * k)),$((106 * k)) '$6'" \
        -fill none -stroke "$4" -strokewidth "$((2 * k))" \
        -draw "$(chart_line "$k")" \
        +dither -colors 64 -alpha off "$1"
}
banner() {  # number, background, accent, headline, line
    banner_at "banner$1.gif" 1 "${@:2}"
    banner_at "banner$1@2x.gif" 2 "${@:2}"
}
banner 1 '#1e4f8c' '#f2c14e' 'Trade currencies worldwide' 'A forex broker for traders who count every pip'
banner 2 '#1c6b4a' '#7ee2a8' 'Spreads from 0.8 pips' 'On EUR/USD, GBP/USD, USD/JPY and 40 more pairs'
banner 3 '#5a2d82' '#d7a8ff' 'Orders filled in milliseconds' 'No requotes, no dealing desk, 24 hours a day'
banner 4 '#8c3b1e' '#ffb38a' 'MetaTrader 4 ready' 'Your charts, your pivots, your platform'
banner 5 '#1e6f8c' '#8ae0ff' 'Free demo account' 'Practise with 10,000 in virtual funds'
banner 6 '#a01c2c' '#ffe066' 'Open your account today!' 'Click here to open an account with Corvell Markets'
