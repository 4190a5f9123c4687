# shellcheck shell=bash
# Sourced by the screenshot scripts: a portable copy of the program, a virtual screen with a
# window manager to run it on, and the steps every screenshot starts with. Needs Debian's
# xvfb, openbox, xdotool and imagemagick.

# Copies the programs of the build $1 into a fresh scratch folder, $work/app: a portable copy,
# so that its data folder is fresh and beside it. The folder goes when the script ends, with
# whatever it still runs. cli runs that copy's cmcheck-cli on its data.
portable_copy() {
    work=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
    mkdir -p "$work/app"
    cp "$1/src/app/cmcheck" "$1/src/app/cmcheck-cli" "$work/app/"
    cp -r "$1/src/app/pages" "$work/app/"
}
cli() { "$work/app/cmcheck-cli" "$@" --data-dir "$work/app"; }

# Xvfb on display :$1 with a screen of $2 (WIDTHxHEIGHT), and openbox on it.
start_display() {
    Xvfb ":$1" -screen 0 "${2}x24" &
    sleep 1
    export DISPLAY=":$1"
    openbox &
    sleep 1
}

stop_display() {
    kill %openbox %Xvfb 2>/dev/null || true
    sleep 1
}

# Starts the portable copy and brings its window to the front: $app is the program, $window
# its window.
start_program() {
    (cd "$work/app" && ./cmcheck) &
    app=$!
    sleep 3
    window=$(xdotool search --sync --name 青禾 | head -1)
    xdotool windowactivate --sync "$window"
}

stop_program() {
    kill "$app"
    wait "$app" 2>/dev/null || true
}

# Picks the folder $1 in the folder dialog (Ctrl+O) by typing its path, then gives the scan
# $2 seconds.
choose_folder() {
    xdotool key ctrl+o
    local dialog
    dialog=$(xdotool search --sync --name 请选择输出目录 | head -1)
    xdotool windowactivate --sync "$dialog"
    sleep 1
    xdotool type --delay 20 "$1"
    sleep 1
    xdotool key Return
    sleep "$2"
}

# Draws the screenshots' landscape, 3000 x 2000 at 300 dpi (25.4 x 16.93 cm), as the JPEG $1.
draw_landscape() {
    convert -size 3000x1300 gradient:'#4a90d9'-'#cfe8ff' \( -size 3000x700 gradient:'#5c9e3c'-'#2f5e1f' \) -append \
        -fill '#ffd54a' -draw "circle 2200,450 2200,650" \
        -fill '#3f7a2a' -draw "ellipse 700,1450 1100,350 180,360" \
        -fill '#6a4a2a' -draw "rectangle 1380,1100 1420,1500" -fill '#2e6b25' -draw "circle 1400,1000 1400,1180" \
        -fill white -draw "ellipse 800,400 260,80 0,360" -draw "ellipse 1000,360 200,90 0,360" \
        -units PixelsPerInch -density 300 -quality 92 "$1"
}

# Lists the folder $1 in the window, picks its first row and opens the quick look on it: $look
# is that window, found by the picture's name $2.
open_quick_look() {
    choose_folder "$1" 5
    xdotool windowactivate --sync "$window"
    xdotool mousemove --window "$window" 60 75 click 1
    sleep 1
    xdotool key shift+space
    look=$(xdotool search --sync --name "$2" | head -1)
    sleep 2
}
