#!/usr/bin/env bash
# Times `cmcheck-cli scan` against the baseline (walk + first 64 KiB of every file, one
# thread) on a warm cache, then the peak memory of a 100,000-file scan and of a 100,000-row
# list model. Needs /usr/bin/time (Debian package `time`).
#
#   bench/run.sh            build in build/bench, corpus in bench/out (made once, kept)
#   BUILD=dir RUNS=n OUT=dir bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/bench}
RUNS=${RUNS:-5}
OUT=${OUT:-bench/out}

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target cmcheck-cli cmcheck-makecorpus cmcheck-baseline cmcheck-modelfill >/dev/null
CLI="$BUILD/src/app/cmcheck-cli"
BASELINE="$BUILD/bench/cmcheck-baseline"

if [ ! -f "$OUT/mixed.count" ]; then
    echo "== writing the mixed corpus"
    rm -rf "$OUT/mixed"
    "$BUILD/bench/cmcheck-makecorpus" mixed "$OUT/mixed" >"$OUT/mixed.count.tmp"
    mv "$OUT/mixed.count.tmp" "$OUT/mixed.count"
fi
if [ ! -f "$OUT/many.count" ]; then
    echo "== writing the 100,000-file corpus"
    rm -rf "$OUT/many"
    "$BUILD/bench/cmcheck-makecorpus" many "$OUT/many" >"$OUT/many.count.tmp"
    mv "$OUT/many.count.tmp" "$OUT/many.count"
fi

TIMES=$(mktemp)
trap 'rm -f "$TIMES"' EXIT

# Runs a command with its output discarded; prints "seconds peak-KiB".
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$TIMES" "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" -v kib="$(cat "$TIMES")" 'BEGIN { printf "%.4f %d\n", b - a, kib }'
}

# The median line of a list of "seconds peak-KiB" lines.
median() {
    sort -n | sed -n "$(((RUNS + 1) / 2))p"
}

report() {
    local corpus=$1 files
    files=$(cat "$OUT/$corpus.count")
    "$BASELINE" "$OUT/$corpus" >/dev/null # warm the cache
    "$CLI" scan "$OUT/$corpus" >/dev/null 2>&1
    # Runs alternate, so a busy machine weighs on both alike.
    local base_runs="" scan_runs="" i
    for ((i = 0; i < RUNS; i++)); do
        base_runs+="$(measure "$BASELINE" "$OUT/$corpus")"$'\n'
        scan_runs+="$(measure "$CLI" scan "$OUT/$corpus")"$'\n'
    done
    read -r base_s base_kib <<<"$(printf '%s' "$base_runs" | median)"
    read -r scan_s scan_kib <<<"$(printf '%s' "$scan_runs" | median)"
    awk -v corpus="$corpus" -v files="$files" -v runs="$RUNS" -v bs="$base_s" -v bk="$base_kib" \
        -v ss="$scan_s" -v sk="$scan_kib" 'BEGIN {
            printf "%s corpus, %d files, median of %d warm runs\n", corpus, files, runs
            printf "  baseline  %7.3f s  %8.0f files/s  peak %6.1f MiB\n", bs, files / bs, bk / 1024
            printf "  scan      %7.3f s  %8.0f files/s  peak %6.1f MiB\n", ss, files / ss, sk / 1024
            printf "  scan / baseline wall time: %.2f\n", ss / bs
        }'
}

echo "== $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg)"
report mixed
report many
echo "== list model"
read -r model_s model_kib <<<"$(measure "$BUILD/bench/cmcheck-modelfill")"
"$BUILD/bench/cmcheck-modelfill"
awk -v s="$model_s" -v k="$model_kib" 'BEGIN { printf "  peak %.1f MiB, %.3f s in all\n", k / 1024, s }'
