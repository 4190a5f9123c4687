#!/usr/bin/env bash
# Takes the README's screenshots of the real window under Xvfb with openbox:
# docs/screenshot.png at the window's first size, docs/screenshot-large.png maximised on a
# 1600 x 900 screen with a few hundred pictures listed, checked and priced.
# Usage: scripts/screenshots.sh [BUILD_DIR] [DISPLAY_NUMBER]   (defaults: build/release, 94)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
display=${2:-94}
source scripts/lib/display.sh
portable_copy "$build"
cli sizes add 6寸 10.16 15.24 1.5 >/dev/null
cli sizes add 6寸横 15.24 10.16 1.5 >/dev/null
cli sizes add 8寸 15.24 20.32 3 >/dev/null
cli price 25 >/dev/null

# Pictures in the sizes a studio meets: 6 and 8 inch at 300 dpi either way round, a few odd
# ones at 72 and 96 dpi, in dated subfolders.
pictures="$work/客户照片"
kinds=(1200x1800:300 1800x1200:300 1800x2400:300 1500x1500:72 1024x768:96)
for k in "${!kinds[@]}"; do
    size=${kinds[$k]%%:*} dpi=${kinds[$k]##*:}
    convert -size "$size" xc:gray80 -density "$dpi" -units PixelsPerInch -quality 20 "$work/kind$k.jpg"
done
count=0
for day in 0601 0602 0603; do
    mkdir -p "$pictures/$day"
    for i in $(seq 1 100); do
        cp "$work/kind$((i % ${#kinds[@]})).jpg" "$pictures/$day/IMG_${day}_$(printf %03d "$i").jpg"
        count=$((count + 1))
    done
done
echo "screenshots: $count pictures"

window_id() { xdotool search --sync --name 青禾 | head -1; }

shoot() {
    local size=$1 out=$2
    start_display "$display" "$size"
    start_program
    choose_folder "$pictures" 8
    "${@:3}"
    sleep 1
    import -window root "$work/root.png"
    import -window "$(window_id)" -frame "$out"
    stop_program
    stop_display
}

nothing() { :; }
# Check the sizes, tick every row, price them.
check_and_price() {
    xdotool key ctrl+a
    local win; win=$(window_id)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # The buttons 检查对应尺寸名称 and 计算选中图片成本 in the group below the list.
    local group_y=$((HEIGHT - 28))
    xdotool mousemove --window "$win" 165 "$group_y" click 1
    sleep 1
    xdotool mousemove --window "$win" 345 "$group_y" click 1
    sleep 1
}

shoot 1024x700 docs/screenshot.png nothing

# The next start opens maximised, as the window remembers it.
printf '[window]\nleft=40\ntop=40\nwidth=900\nheight=600\nmaximized=true\n' >"$work/app/cmcheck.ini"
display=$((display + 10))
shoot 1600x900 docs/screenshot-large.png check_and_price
echo "screenshots: docs/screenshot.png docs/screenshot-large.png"
