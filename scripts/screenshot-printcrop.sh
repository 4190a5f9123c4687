#!/usr/bin/env bash
# Takes the README's screenshot of a print crop moved in the quick look, under Xvfb with
# openbox: the 3:2 picture of scripts/screenshot-quicklook.sh with no 3:2 size in the table, so
# that a 5:4 or 4:3 size is suggested for it, its frame dragged to the picture's left edge.
# Usage: scripts/screenshot-printcrop.sh [BUILD_DIR] [DISPLAY_NUMBER]   (defaults: build/release, 114)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
display=${2:-114}
source scripts/lib/display.sh
portable_copy "$build"
cli sizes add 8寸 20.32 15.24 3 >/dev/null
cli sizes add 10寸 25.4 20.32 5 >/dev/null
cli sizes add 12寸 30.48 25.4 8 >/dev/null

pictures="$work/客户照片"
mkdir -p "$pictures"
convert -size 3000x1300 gradient:'#4a90d9'-'#cfe8ff' \( -size 3000x700 gradient:'#5c9e3c'-'#2f5e1f' \) -append \
    -fill '#ffd54a' -draw "circle 2200,450 2200,650" \
    -fill '#3f7a2a' -draw "ellipse 700,1450 1100,350 180,360" \
    -fill '#6a4a2a' -draw "rectangle 1380,1100 1420,1500" -fill '#2e6b25' -draw "circle 1400,1000 1400,1180" \
    -fill white -draw "ellipse 800,400 260,80 0,360" -draw "ellipse 1000,360 200,90 0,360" \
    -units PixelsPerInch -density 300 -quality 92 "$pictures/IMG_0001.jpg"

start_display "$display" 1280x800
start_program
choose_folder "$pictures" 5
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 60 75 click 1
sleep 1
xdotool key shift+space
look=$(xdotool search --sync --name IMG_0001 | head -1)
sleep 2
# Drag the frame from the middle of the window as far left as it goes.
eval "$(xdotool getwindowgeometry --shell "$look")"
xdotool mousemove --window "$look" $((WIDTH / 2)) $((HEIGHT / 2)) mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$look" $((WIDTH / 2 - step * 60)) $((HEIGHT / 2))
    sleep 0.2
done
xdotool mouseup 1
sleep 1
import -window "$look" -frame docs/screenshot-printcrop.png
cp docs/screenshot-printcrop.png src/ui/pages/screenshot-printcrop.png
stop_program
echo "screenshot: docs/screenshot-printcrop.png (and the guide's copy in src/ui/pages)"
