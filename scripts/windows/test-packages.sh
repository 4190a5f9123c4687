#!/usr/bin/env bash
# Tries both Windows packages as a studio would, each in a fresh Wine prefix set up as a Chinese
# Windows (code page 936):
#   the zip:       unzip, scan a folder, keep the data files beside the programs, show the window;
#   the installer: install silently for this user, scan, keep the data in %APPDATA%\cmcheck,
#                  show the window, uninstall (the data files stay).
#
#   scripts/windows/test-packages.sh PACKAGES_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
packages="$(cd "$1" && pwd)"
# shellcheck source=scripts/windows/common.sh
source "$root/scripts/windows/common.sh"

zip="$(ls "$packages"/cmcheck-*-windows-x64.zip)"
setup="$(ls "$packages"/cmcheck-*-setup.exe)"
work="$(mktemp -d)"
trap 'wineserver_stop; rm -rf "$work"' EXIT
wineserver_stop() { /usr/lib/wine/wineserver64 -k 2>/dev/null || true; }

fail() {
    echo "test-packages: FAILED: $*" >&2
    exit 1
}

# A folder with one picture whose print size is known: 1800 x 1200 px at 300 dpi = 15.24 x 10.16 cm.
pictures="$work/客户 照片"
mkdir -p "$pictures"
convert -size 1800x1200 xc:skyblue -units PixelsPerInch -density 300 "$pictures/封面.jpg"
windows_pictures="$(winepath_of "$pictures")"

# Runs cmcheck-cli.exe scan on the folder and checks its one row.
check_scan() {
    local program="$1" output
    output="$("$WINE" "$program" scan "$windows_pictures" 2>"$work/scan.err")" ||
        fail "$program scan exited $? ($(cat "$work/scan.err"))"
    echo "$output" | grep -q "封面.jpg" || fail "the scan names no 封面.jpg: $output"
    echo "$output" | grep -q "15.24" || fail "the scan gives no 15.24 cm: $output"
}

# Starts the window on a virtual display and waits for it to show; then ends it.
check_window() {
    local program="$1" display=":97"
    # The server of the scans above has no display: the window's own starts with this one.
    wineserver_stop
    Xvfb "$display" -screen 0 1600x900x24 >/dev/null 2>&1 &
    local xvfb=$!
    DISPLAY="$display" "$WINE" "$program" >/dev/null 2>&1 &
    local shown=0
    for _ in $(seq 1 60); do
        if DISPLAY="$display" xdotool search --name "青禾" >/dev/null 2>&1; then
            shown=1
            break
        fi
        sleep 1
    done
    wineserver_stop
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    [ "$shown" = 1 ] || fail "the window of $program did not show within 60 s"
}

echo "test-packages: the portable zip"
windows_wine_prefix "$work/wine-zip"
unzip -q "$zip" -d "$work/zip"
portable="$work/zip/cmcheck"
check_scan "$portable/cmcheck-cli.exe"
"$WINE" "$portable/cmcheck-cli.exe" sizes add 6寸 15.24 10.16 1.5 >/dev/null || fail "sizes add in the portable copy"
[ -f "$portable/tupianchicun.edb" ] || fail "the portable copy keeps no tupianchicun.edb beside itself"
check_window "$portable/cmcheck.exe"

echo "test-packages: the installer"
wineserver_stop
windows_wine_prefix "$work/wine-setup"
"$WINE" "$setup" /S /CurrentUser || fail "the silent install exited $?"
appdata="$("$WINE" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
localappdata="$("$WINE" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')"
installed="$("$WINE" winepath -u "$localappdata\\cmcheck" 2>/dev/null || true)"
[ -f "$installed/cmcheck.exe" ] || installed="$(dirname "$(find "$WINEPREFIX/drive_c" -name cmcheck-installed.txt | head -n 1)")"
[ -f "$installed/cmcheck.exe" ] || fail "no installed cmcheck.exe"
[ -f "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/cmcheck.lnk" ] ||
    find "$WINEPREFIX/drive_c" -name cmcheck.lnk | grep -q . || fail "no Start-menu entry"
check_scan "$installed/cmcheck-cli.exe"
"$WINE" "$installed/cmcheck-cli.exe" sizes add 6寸 15.24 10.16 1.5 >/dev/null || fail "sizes add in the installed copy"
data="$("$WINE" winepath -u "$appdata\\cmcheck")"
[ -f "$data/tupianchicun.edb" ] || fail "the installed copy keeps no tupianchicun.edb in %APPDATA%\\cmcheck"
[ ! -f "$installed/tupianchicun.edb" ] || fail "the installed copy wrote its data beside itself"
check_window "$installed/cmcheck.exe"

# The uninstaller runs in place (_?=), so that this script can wait for it.
"$WINE" "$installed/uninstall.exe" /S "_?=$(winepath_of "$installed")" || fail "the uninstaller exited $?"
[ ! -f "$installed/cmcheck.exe" ] || fail "the uninstaller left cmcheck.exe"
[ -f "$data/tupianchicun.edb" ] || fail "the uninstaller removed the studio's data files"
echo "test-packages: both packages passed"
