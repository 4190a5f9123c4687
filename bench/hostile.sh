#!/usr/bin/env bash
# The worst time and peak memory of one probe over the hostile fixtures, read from disk on a
# warm cache. Each file is probed in a process of its own under /usr/bin/time, so the peak
# resident memory is that process's (program, libraries and one file's probes) and nothing else.
#
#   bench/hostile.sh            build in build/bench, files in bench/out/hostile, 20 runs each
#   BUILD=dir RUNS=n OUT=dir bench/hostile.sh
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/bench}
RUNS=${RUNS:-20}
OUT=${OUT:-bench/out}

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target cmcheck-hostileprobe >/dev/null
PROGRAM="$BUILD/bench/cmcheck-hostileprobe"
rm -rf "$OUT/hostile"
"$PROGRAM" write "$OUT/hostile" >/dev/null

TIMES=$(mktemp)
trap 'rm -f "$TIMES"' EXIT

echo "== $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg), $RUNS warm runs each"
printf '%-42s %12s %10s %10s %12s %14s  %s\n' fixture "file size" "median ms" "worst ms" "heap peak" \
    "process peak" outcome
worst_ms=0
worst_kib=0
for file in "$OUT"/hostile/*; do
    read -r median ms heap outcome < <(/usr/bin/time -f "%M" -o "$TIMES" "$PROGRAM" probe "$file" "$RUNS")
    kib=$(cat "$TIMES")
    printf '%-42s %12s %10.2f %10.2f %9.1f KiB %10.1f MiB  %s\n' "$(basename "$file")" "$(stat -c %s "$file")" \
        "$median" "$ms" "$(awk -v b="$heap" 'BEGIN { print b / 1024 }')" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
        "$outcome"
    worst_ms=$(awk -v a="$worst_ms" -v b="$ms" 'BEGIN { print (b > a) ? b : a }')
    worst_kib=$((kib > worst_kib ? kib : worst_kib))
done
awk -v ms="$worst_ms" -v k="$worst_kib" \
    'BEGIN { printf "worst: %.2f ms for one probe, %.1f MiB peak resident memory\n", ms, k / 1024 }'
