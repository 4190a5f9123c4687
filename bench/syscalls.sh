#!/usr/bin/env bash
# Counts the system calls of a scan and of the baseline on one corpus with `strace -f -c`, and
# prints them per file listed (Debian package `strace`).
#
#   bench/syscalls.sh CLI BASELINE DIR
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: bench/syscalls.sh CLI BASELINE DIR" >&2
    exit 2
fi
CLI=$1 BASELINE=$2 DIR=$3
files=$("$BASELINE" "$DIR" | awk '{ print $1 }')
COUNTS=$(mktemp)
trap 'rm -f "$COUNTS"' EXIT

count() {
    local label=$1
    shift
    strace -f -c -o "$COUNTS" "$@" >/dev/null 2>&1 || true
    echo "$label ($files files): calls per file, then in all"
    # Rows: % time, seconds, usecs/call, calls, [errors,] name; the last row is the total.
    awk -v files="$files" '$1 ~ /^[0-9.]+$/ && NF >= 5 && $4 / files >= 0.01 {
        printf "  %-18s %8.2f %9d\n", $NF, $4 / files, $4
    }' "$COUNTS"
}

count "scan" "$CLI" scan "$DIR"
count "baseline" "$BASELINE" "$DIR"
