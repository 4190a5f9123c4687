#!/usr/bin/env bash
# Times `cmcheck-cli scan` against the baseline (walk + open + first 64 KiB + close of every
# file, one thread) on every corpus, warm and cold, with Pillow beside them; then start-up,
# the peak memory of a 100,000-file scan and of a 100,000-row list model. Needs /usr/bin/time
# (Debian package `time`) and, for the comparison, python3-pil.
#
#   bench/run.sh                       build in build/bench, corpora in bench/out (made once)
#   BUILD=dir RUNS=n COLD_RUNS=n PILLOW_RUNS=n OUT=dir CORPORA="studio camera" bench/run.sh
#
# Warm: one run of each program first, then RUNS pairs, baseline and scan alternating, so a
# busy machine weighs on both alike; the ratio is taken pair by pair and its median reported.
# Cold: the page cache is dropped before every run (`sync; echo 3 > /proc/sys/vm/drop_caches`),
# which needs root; skipped otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/bench}
RUNS=${RUNS:-9}
COLD_RUNS=${COLD_RUNS:-3}
PILLOW_RUNS=${PILLOW_RUNS:-3}
OUT=${OUT:-bench/out}
CORPORA=${CORPORA:-mixed many studio camera}

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target cmcheck-cli cmcheck-makecorpus cmcheck-baseline cmcheck-modelfill \
    cmcheck-startup >/dev/null
CLI="$BUILD/src/app/cmcheck-cli"
BASELINE="$BUILD/bench/cmcheck-baseline"

mkdir -p "$OUT"
for corpus in $CORPORA; do
    if [ ! -f "$OUT/$corpus.count" ]; then
        echo "== writing the $corpus corpus"
        rm -rf "${OUT:?}/$corpus"
        "$BUILD/bench/cmcheck-makecorpus" "$corpus" "$OUT/$corpus" >"$OUT/$corpus.count.tmp"
        mv "$OUT/$corpus.count.tmp" "$OUT/$corpus.count"
    fi
done

TIMES=$(mktemp)
trap 'rm -f "$TIMES"' EXIT

# Runs a command with its output discarded; prints "seconds peak-KiB".
measure() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$TIMES" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" -v kib="$(tail -n 1 "$TIMES")" 'BEGIN { printf "%.4f %d\n", b - a, kib }'
}

# The median of the first column of a list of lines.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

can_drop_caches() { [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; }
drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches; }

# Pairs of baseline and scan runs; prints "baseline-s scan-s ratio scan-peak-KiB" (medians).
pairs() {
    local corpus=$1 runs=$2 cold=$3 lines="" i b s
    for ((i = 0; i < runs; i++)); do
        [ "$cold" = 1 ] && drop_caches
        read -r b _ <<<"$(measure "$BASELINE" "$OUT/$corpus")"
        [ "$cold" = 1 ] && drop_caches
        read -r s k <<<"$(measure "$CLI" scan "$OUT/$corpus")"
        lines+="$b $s $(awk -v b="$b" -v s="$s" 'BEGIN { print s / b }') $k"$'\n'
    done
    printf '%s %s %s %s\n' \
        "$(printf '%s' "$lines" | awk '{ print $1 }' | median)" \
        "$(printf '%s' "$lines" | awk '{ print $2 }' | median)" \
        "$(printf '%s' "$lines" | awk '{ print $3 }' | median)" \
        "$(printf '%s' "$lines" | awk '{ print $4 }' | median)"
}

report() {
    local corpus=$1 files
    files=$(cat "$OUT/$corpus.count")
    "$BASELINE" "$OUT/$corpus" >/dev/null # warm the cache
    "$CLI" scan "$OUT/$corpus" >/dev/null 2>&1 || true
    read -r base scan ratio kib <<<"$(pairs "$corpus" "$RUNS" 0)"
    awk -v c="$corpus" -v f="$files" -v r="$RUNS" -v b="$base" -v s="$scan" -v q="$ratio" -v k="$kib" 'BEGIN {
        printf "%s corpus, %d files\n", c, f
        printf "  warm, median of %d pairs: baseline %.3f s, scan %.3f s (%.0f files/s, peak %.1f MiB), scan / baseline %.2f\n", r, b, s, f / s, k / 1024, q
    }'
    if python3 -c "import PIL" 2>/dev/null && [ "$corpus" != many ]; then
        local runs="" i
        python3 bench/pillowscan.py "$OUT/$corpus" >/dev/null
        for ((i = 0; i < PILLOW_RUNS; i++)); do
            runs+="$(measure python3 bench/pillowscan.py "$OUT/$corpus")"$'\n'
        done
        local pillow
        pillow=$(printf '%s' "$runs" | awk '{ print $1 }' | median)
        awk -v p="$pillow" -v b="$base" -v s="$scan" -v r="$PILLOW_RUNS" 'BEGIN {
            printf "  warm, Pillow (lazy open, one thread), median of %d: %.3f s = %.2f x the baseline, %.1f x the scan\n", r, p, p / b, p / s
        }'
    fi
    if can_drop_caches; then
        read -r base scan ratio kib <<<"$(pairs "$corpus" "$COLD_RUNS" 1)"
        awk -v r="$COLD_RUNS" -v b="$base" -v s="$scan" -v q="$ratio" 'BEGIN {
            printf "  cold, median of %d pairs: baseline %.3f s, scan %.3f s, scan / baseline %.2f\n", r, b, s, q
        }'
    else
        echo "  cold: skipped (dropping the page cache needs root)"
    fi
}

echo "== $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg)"
for corpus in $CORPORA; do
    report "$corpus"
done

echo "== start-up, median of $RUNS warm runs"
EMPTY=$(mktemp -d)
startup="" window=""
# Without a display the window is shown on Qt's offscreen platform (no window system to wait for).
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
"$CLI" scan "$EMPTY" >/dev/null 2>&1
"$BUILD/bench/cmcheck-startup" >/dev/null 2>&1 || true
for ((i = 0; i < RUNS; i++)); do
    startup+="$(measure "$CLI" scan "$EMPTY")"$'\n'
    window+="$(measure "$BUILD/bench/cmcheck-startup")"$'\n'
done
rmdir "$EMPTY"
awk -v c="$(printf '%s' "$startup" | awk '{ print $1 }' | median)" \
    -v w="$(printf '%s' "$window" | awk '{ print $1 }' | median)" -v d="${DISPLAY:-offscreen}" 'BEGIN {
    printf "  cmcheck-cli scan of an empty folder: %.1f ms\n", c * 1000
    printf "  cmcheck to a shown window (%s): %.1f ms\n", d, w * 1000
}'

echo "== list model"
read -r model_s model_kib <<<"$(measure "$BUILD/bench/cmcheck-modelfill")"
"$BUILD/bench/cmcheck-modelfill"
awk -v s="$model_s" -v k="$model_kib" 'BEGIN { printf "  peak %.1f MiB, %.3f s in all\n", k / 1024, s }'
