#!/bin/sh
# Draws the program's pictures: the window icons, the toolbar strip and the
# workspace banner. Run it again after changing a drawing; the output is the
# same byte for byte on the same ImageMagick and font.
#
#   res/draw-images.sh            (from anywhere)
#   ORNEX_FONT=/path/font.ttc res/draw-images.sh   (another CJK font)
#
# Needs ImageMagick (Debian: imagemagick) and a CJK font (Debian:
# fonts-wqy-microhei).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out="$here/images"

die() {
    echo "draw-images.sh: $*" >&2
    exit 1
}

command -v convert >/dev/null 2>&1 ||
    die "ImageMagick's convert is missing (apt-get install imagemagick)"

find_font() {
    if [ -n "${ORNEX_FONT:-}" ]; then
        [ -r "$ORNEX_FONT" ] || die "ORNEX_FONT=$ORNEX_FONT is not a readable file"
        echo "$ORNEX_FONT"
        return
    fi
    f=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    if [ -r "$f" ]; then
        echo "$f"
        return
    fi
    if command -v fc-list >/dev/null 2>&1; then
        f=$(fc-list 2>/dev/null | grep -i 'wqy-microhei' | head -n 1 | cut -d: -f1)
        if [ -n "$f" ] && [ -r "$f" ]; then
            echo "$f"
            return
        fi
    fi
    die "the CJK font WenQuanYi Micro Hei is missing (apt-get install fonts-wqy-microhei)"
}
font=$(find_font)

mkdir -p "$out" "$root/data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# No time stamps and no metadata, so that the files only change when the
# drawing does.
png_opts="-strip +set date:create +set date:modify -define png:exclude-chunks=date,time"

# Every drawing below is vector graphics (MVG) on a 256 x 256 grid. A picture
# is rendered K times larger than that grid and then averaged down to its
# final size with a box filter, which gives clean anti-aliased edges.
#   render MVG K SIZE OUTPUT
render() {
    big=$((256 * $2))
    # shellcheck disable=SC2086
    convert -size "${big}x${big}" xc:none \
        -draw "scale $2,$2 font '$font' stroke-linejoin round stroke-linecap round $1" \
        -filter Box -resize "$3x$3" $png_opts "PNG32:$4"
}

# Shapes are drawn twice: first in the outline colour with a wide stroke,
# then in the fill colour without one, so that parts that touch (a bubble
# and its tail, an arrow's head and shaft) share one unbroken outline.

# Application: the character "问" (ask) on a blue tile. The glyph is
# thickened with a stroke of its own colour.
#   app_mvg WEIGHT SIZE BASELINE
app_mvg() {
    echo "
  stroke '#163F73' stroke-width 12 fill '#163F73'
  roundrectangle 14,14 242,242 52,52
  stroke none fill '#2F76C8'
  roundrectangle 14,14 242,242 52,52
  fill white stroke white stroke-width $1 font-size $2 text-anchor middle
  text 128,$3 '问'
"
}

# At 16 pixels a font's glyph blurs, so that icon draws "问" from whole
# pixels: one grid step of 16 is one pixel of the icon. The same blocks make
# the scalable desktop icon, which must not depend on a font being installed
# where it is shown.
app_blocks="64,32 80,64
64,96 80,208
112,48 208,64
192,48 208,208
160,192 192,208
96,96 160,112
96,96 112,160
144,96 160,160
96,144 160,160"
app16_mvg="
  stroke none fill '#163F73'
  roundrectangle 0,0 256,256 48,48
  fill '#2F76C8'
  roundrectangle 16,16 240,240 36,36
  fill white
$(echo "$app_blocks" | sed 's/^/  rectangle /')
"

# The scalable icon: the blocks of the 16-pixel one as SVG rectangles.
#   app_svg OUTPUT
app_svg() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
        echo '  <rect x="0" y="0" width="256" height="256" rx="48" fill="#163F73"/>'
        echo '  <rect x="16" y="16" width="224" height="224" rx="36" fill="#2F76C8"/>'
        echo '  <g fill="#FFFFFF">'
        echo "$app_blocks" | while read -r a b; do
            x1=${a%,*} y1=${a#*,} x2=${b%,*} y2=${b#*,}
            echo "    <rect x=\"$x1\" y=\"$y1\" width=\"$((x2 - x1))\" height=\"$((y2 - y1))\"/>"
        done
        echo '  </g>'
        echo '</svg>'
    } >"$1"
}

# Browser: a globe with a question mark.
globe_mvg="
  stroke '#174A86' stroke-width 12 fill '#2F7FD6'
  circle 116,116 116,14
  fill none stroke '#FFFFFF' stroke-width 9
  ellipse 116,116 42,102 0,360
  line 14,116 218,116
  line 28,65 204,65
  line 28,167 204,167
  line 116,14 116,218
  stroke '#174A86' stroke-width 12
  circle 116,116 116,14
  stroke '#A85F00' stroke-width 26 fill '#A85F00'
  circle 190,190 190,138
  stroke none fill '#F5A100'
  circle 190,190 190,138
  fill white stroke white stroke-width 6 font-size 96 text-anchor middle
  text 190,223 '?'
"

# IRC: two speech bubbles.
bubbles_mvg="
  stroke '#23703A' stroke-width 16 fill '#23703A'
  roundrectangle 92,22 240,130 30,30
  polygon 186,126 222,172 216,126
  stroke none fill '#40B05E'
  roundrectangle 92,22 240,130 30,30
  polygon 186,126 222,172 216,126
  stroke '#174A86' stroke-width 16 fill '#174A86'
  roundrectangle 16,78 180,200 32,32
  polygon 48,196 34,244 98,196
  stroke none fill '#2F7FD6'
  roundrectangle 16,78 180,200 32,32
  polygon 48,196 34,244 98,196
  fill white
  circle 56,139 56,124
  circle 98,139 98,124
  circle 140,139 140,124
"

arrow_left="polygon 22,128 122,34 122,90 234,90 234,166 122,166 122,222"
back_mvg="
  stroke '#174A86' stroke-width 18 fill '#174A86' $arrow_left
  stroke none fill '#3B8BE0' $arrow_left
"
# The forward arrow is the back arrow mirrored.
forward_mvg="
  affine -1,0,0,1,256,0
  stroke '#174A86' stroke-width 18 fill '#174A86' $arrow_left
  stroke none fill '#3B8BE0' $arrow_left
"

home_mvg="
  stroke '#6B3A12' stroke-width 16 fill '#6B3A12'
  rectangle 168,34 200,100
  rectangle 50,110 206,232
  polygon 128,20 240,124 16,124
  stroke none fill '#B0B7C0'
  rectangle 168,34 200,100
  fill '#FFF3D6'
  rectangle 50,110 206,232
  fill '#E2572B'
  polygon 128,20 240,124 16,124
  fill '#8B5A2B'
  rectangle 108,160 148,232
"

refresh_arc="path 'M 203,149 A 76,76 0 1,1 166,70'"
refresh_head="polygon 203,92 182,34 142,101"
refresh_mvg="
  fill none stroke '#1E6B2F' stroke-width 46 $refresh_arc
  fill '#1E6B2F' stroke-width 16 $refresh_head
  fill none stroke '#3BAA52' stroke-width 30 $refresh_arc
  fill '#3BAA52' stroke none $refresh_head
"

stop_octagon="polygon 86,22 170,22 234,86 234,170 170,234 86,234 22,170 22,86"
stop_mvg="
  stroke '#8E1B1B' stroke-width 14 fill '#8E1B1B' $stop_octagon
  stroke none fill '#E03636' $stop_octagon
  fill none stroke white stroke-width 32
  line 88,88 168,168
  line 168,88 88,168
"

about_mvg="
  stroke '#174A86' stroke-width 12 fill '#2F7FD6'
  circle 128,128 128,18
  stroke none fill white
  circle 128,74 128,52
  roundrectangle 110,104 146,202 10,10
"

# Window icons; the 48 and 256 pixel ones and the SVG are also the desktop's
# icons of the program (hicolor theme).
render "$(app_mvg 8 186 200)" 3 48 "$out/icon128-48.png"
render "$(app_mvg 8 186 200)" 2 256 "$out/icon128-256.png"
app_svg "$out/ornex.svg"
render "$(app_mvg 10 186 200)" 3 32 "$out/icon128-32.png"
render "$app16_mvg" 3 16 "$out/icon128-16.png"
render "$globe_mvg" 1 32 "$out/icon129.png"
render "$bubbles_mvg" 1 32 "$out/icon132.png"

# Toolbar strip, in the order of the buttons: open ORNEX system, begin IRC,
# back, forward, home, refresh, stop, about.
n=0
for mvg in "$globe_mvg" "$bubbles_mvg" "$back_mvg" "$forward_mvg" \
    "$home_mvg" "$refresh_mvg" "$stop_mvg" "$about_mvg"; do
    n=$((n + 1))
    render "$mvg" 1 32 "$tmp/button$n.png"
done
# shellcheck disable=SC2086
convert "$tmp"/button1.png "$tmp"/button2.png "$tmp"/button3.png \
    "$tmp"/button4.png "$tmp"/button5.png "$tmp"/button6.png \
    "$tmp"/button7.png "$tmp"/button8.png -background none +append \
    $png_opts "PNG32:$out/toolbar128.png"

# Workspace banner. It is tiled across the whole workspace, so it stays
# light: a white ground, a small logo, blue and grey text.
render "$(app_mvg 8 186 200)" 3 64 "$tmp/logo.png"
# A pale globe as a watermark at the right-hand end.
mark_mvg="
  fill none stroke '#E4EDF8' stroke-width 8
  circle 128,128 128,24
  ellipse 128,128 46,104 0,360
  line 24,128 232,128
  line 38,76 218,76
  line 38,180 218,180
  line 128,24 128,232
"
render "$mark_mvg" 1 96 "$tmp/mark.png"
# shellcheck disable=SC2086
convert -size 500x104 xc:white \
    "$tmp/mark.png" -geometry +398+4 -composite \
    "$tmp/logo.png" -geometry +18+20 -composite \
    -fill '#D5E2F2' -draw 'rectangle 97,53 386,53' \
    -font "$font" -fill '#1E4E8C' -stroke '#1E4E8C' -strokewidth 0.6 \
    -pointsize 26 -annotate +96+44 'ORNEX自然语言问答系统' \
    -stroke none -fill '#D9640F' \
    -pointsize 15 -annotate +97+72 'ORNEX for IRC 1.0' \
    -fill '#66707C' \
    -pointsize 13 -annotate +97+92 'Natural  Language Question Answering System' \
    -alpha off $png_opts "PNG24:$tmp/banner.png"

cp "$tmp/banner.png" "$root/data/banner.png"
# The home page carries the banner inline: its pages may load no other file.
python3 - "$root/data/banner.png" "$root/data/index.htm" <<'PY'
import base64, re, sys
picture = base64.b64encode(open(sys.argv[1], "rb").read()).decode()
page = open(sys.argv[2], encoding="utf-8").read()
page = re.sub(r'(<img class="banner" src=")[^"]*"', r"\g<1>data:image/png;base64," + picture + '"', page)
open(sys.argv[2], "w", encoding="utf-8").write(page)
PY
convert "$tmp/banner.png" -alpha off -type TrueColor -compress None \
    "BMP3:$out/bitmap130.bmp"

echo "draw-images.sh: wrote $out and $root/data/banner.png"
