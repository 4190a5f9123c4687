#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the Windows build's window under Wine (a prefix set up as
# a Chinese Windows) on Xvfb with openbox, at the window's first size, with a folder listed.
#   scripts/windows/screenshot.sh [STAGE_DIR] [DISPLAY_NUMBER]
#   (defaults: build/windows/stage/cmcheck, from scripts/windows/package.sh; 95)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
stage="${1:-build/windows/stage/cmcheck}"
display="${2:-95}"
# shellcheck source=scripts/windows/common.sh
source scripts/windows/common.sh

work="$(mktemp -d)"
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$stage" "$work/app"
windows_wine_prefix "$work/wine"
cli() { "$WINE" "$work/app/cmcheck-cli.exe" "$@" >/dev/null; }
cli sizes add 6寸 10.16 15.24 1.5
cli sizes add 6寸横 15.24 10.16 1.5
cli price 25

# ASCII: xdotool cannot type Chinese into the dialog.
pictures="$work/photos"
mkdir -p "$pictures/0601"
kinds=(1200x1800:300 1800x1200:300 1500x1500:72 1024x768:96)
for i in "${!kinds[@]}"; do
    size=${kinds[$i]%%:*} dpi=${kinds[$i]##*:}
    convert -size "$size" xc:gray80 -density "$dpi" -units PixelsPerInch -quality 20 \
        "$pictures/0601/IMG_0601_00$i.jpg"
done

Xvfb ":$display" -screen 0 1280x800x24 &
sleep 1
export DISPLAY=":$display"
openbox &
sleep 1
"$WINE" "$work/app/cmcheck.exe" &
window=$(xdotool search --sync --name 青禾 | head -1)
sleep 3
xdotool windowactivate --sync "$window"
# The folder dialog: type the folder's Windows path.
xdotool key ctrl+o
dialog=$(xdotool search --sync --name 请选择输出目录 | head -1)
xdotool windowactivate --sync "$dialog"
sleep 1
xdotool type --delay 30 "$(winepath_of "$pictures")"
xdotool key Return
sleep 4
xdotool windowactivate --sync "$window"
sleep 1
import -window root "$root/docs/screenshot-windows.png"
echo "screenshot: docs/screenshot-windows.png"
