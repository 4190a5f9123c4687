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
draw_landscape "$pictures/IMG_0001.jpg"

start_display "$display" 1280x800
start_program
open_quick_look "$pictures" IMG_0001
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
