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
# Wine's own errors of its memory set-up are let through (WINEDEBUG), so that one failure of
# Wine's shows: now and then, at random, a program ends before its first instruction, with exit
# code 1 and "failed to map the shared user data: c0000018" (STATUS_CONFLICTING_ADDRESSES: the
# fixed address of Windows' shared user data page was taken, in that one process, before Wine
# reserved it), or with 66 and no word at all (0xc0000142, STATUS_DLL_INIT_FAILED, as rarely).
# Both are places in the address space that Wine wants and found taken: the program runs with
# the address space laid out without randomisation (setarch -R) where that is allowed, and a
# program that still ended with a failure before writing anything of its own (a test program's
# first line is GoogleTest's "Running main()") is run once more, said on its stderr and in
# wine-run.log beside the prefix.
unrandomised=()
if command -v setarch >/dev/null 2>&1 && setarch "$(uname -m)" -R true 2>/dev/null; then
    unrandomised=(setarch "$(uname -m)" -R)
fi
run() {
    started=$EPOCHREALTIME
    WINEDEBUG=-all,err+virtual "${unrandomised[@]}" "$WINE" "$@" >"$out" 2>"$err" &
    program=$!
    status=0
    wait "$program" || status=$?
    seconds=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
}
unstarted() {
    [ "$status" != 0 ] && [ ! -s "$out" ] && ! grep -qv 'failed to map the shared user data' "$err"
}
run "$@"
if unstarted; then
    note="wine-run: $1 ended after $seconds s with exit code $status before writing anything"
    grep -q 'failed to map the shared user data' "$err" &&
        note+=" (Wine could not map the shared user data page)"
    note+="; run once more"
    echo "$(date -u +%FT%TZ) $note" >>"$(dirname "$WINEPREFIX")/wine-run.log"
    run "$@"
    unstarted && note+=", it ended so again (exit code $status)"
    echo "$note" >>"$err"
fi
# Any other failure without a word: say at least how.
if [ "$status" != 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run: $1 ended with exit code $status and wrote nothing" >"$err"
fi
pass_on
exit "$status"
