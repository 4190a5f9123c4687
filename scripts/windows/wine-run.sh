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
program=""
trap 'kill "$program" 2>/dev/null || true; pass_on; exit 124' TERM INT
run() {
    started=$EPOCHREALTIME
    "$WINE" "$@" >"$out" 2>"$err" &
    program=$!
    status=0
    wait "$program" || status=$?
    seconds=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
}
# Ended with a failure without a word: every program of the build writes something by the time
# it ends, passed or failed (a test program its first line before its first case; a crash has
# Wine's own report), so this one never got to its main. Now and then a program under Wine ended
# so and passed when run again: only such a program is run once more, said on stderr and in
# wine-run.log beside the prefix.
ended_unheard() { [ "$status" != 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; }
run "$@"
if ended_unheard; then
    note="wine-run: $1 ended with exit code $status after $seconds s before writing anything; run once more"
    echo "$(date -u +%FT%TZ) $note" >>"$(dirname "$WINEPREFIX")/wine-run.log"
    run "$@"
    ended_unheard && note+=", it ended so again (exit code $status)"
    echo "$note" >>"$err"
fi
pass_on
exit "$status"
