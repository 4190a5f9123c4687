#!/usr/bin/env bash
#   scripts/windows/wine-run.sh [--prefix=TOOLCHAIN] PROGRAM.exe [ARGUMENTS...]
# Runs a Windows program of the build under Wine, with the cross-built libraries and the
# MinGW runtime on its DLL search path: CMake's CMAKE_CROSSCOMPILING_EMULATOR for the tests.
# The Wine prefix is build/windows/wine, set up as a Chinese Windows (code page 936).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=scripts/windows/common.sh
source "$root/scripts/windows/common.sh"
# The toolchain: --prefix=DIR (as the build passes it), else CMCHECK_WINDOWS_PREFIX, else the
# one built last.
prefix="${CMCHECK_WINDOWS_PREFIX:-$(windows_cache_root)/current}"
if [[ "${1:-}" == --prefix=* ]]; then
    prefix="${1#--prefix=}"
    shift
fi
windows_wine_prefix "${CMCHECK_WINE_PREFIX:-$root/build/windows/wine}"
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
export WINEPATH="$(winepath_of "$prefix/bin");$(winepath_of "$runtime");$(winepath_of /usr/x86_64-w64-mingw32/lib)"
# What Wine starts on the program's behalf (its desktop process, explorer.exe, when the program
# is the first of a while to need one) is forked from it and keeps its output open for as long
# as other programs use the desktop: ctest, reading the test's pipe, would wait for that. So the
# program writes into files, passed on once it has ended.
out="$(mktemp)"
err="$(mktemp)"
pass_on() {
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
}
# Stopped (ctest's timeout): what the program wrote so far still shows.
trap 'kill "$program" 2>/dev/null; pass_on; exit 124' TERM INT
"$WINE" "$@" >"$out" 2>"$err" &
program=$!
status=0
wait "$program" || status=$?
# Now and then a program under Wine ends at once with a failure and no word: say at least how.
if [ "$status" != 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run: $1 ended with exit code $status and wrote nothing" >"$err"
fi
pass_on
exit "$status"
