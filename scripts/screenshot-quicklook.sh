#!/usr/bin/env bash
# Takes the README's and the guide's screenshot of the quick look under Xvfb with openbox:
# a 3:2 picture that 8寸 (4:3) is suggested for, so its sides are shaded (the table has no
# 3:2 size, which would be suggested before it).
# Usage: scripts/screenshot-quicklook.sh [BUILD_DIR] [DISPLAY_NUMBER]   (defaults: build/release, 113)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
display=${2:-113}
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
import -window "$look" -frame docs/screenshot-quicklook.png
cp docs/screenshot-quicklook.png src/ui/pages/screenshot-quicklook.png
stop_program
echo "screenshot: docs/screenshot-quicklook.png (and the guide's copy in src/ui/pages)"
