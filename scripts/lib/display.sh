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
