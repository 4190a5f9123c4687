#!/usr/bin/env bash
# Times `cmcheck-cli scan` against the baseline (walk + open + first 64 KiB + close of every
# file, one thread) on every corpus, warm and cold, with Pillow beside them; then start-up,
# the peak memory of a 100,000-file scan and of a 100,000-row list model. Needs /usr/bin/time
# (Debian package `time`) and, for the comparison, python3-pil. Beside the baseline, the raw
# floor (openat/getdents64, one read, no sorting). Then the share rows: the scan and the
# baseline through the slow share (bench/slowshare.c, FUSE; needs /dev/fuse and fusermount3 from
# Debian's fuse3), which adds SHARE_DELAYS milliseconds to every request.
#
#   bench/run.sh                       build in build/bench, corpora in bench/out (made once)
#   BUILD=dir RUNS=n COLD_RUNS=n PILLOW_RUNS=n OUT=dir CORPORA="studio camera" bench/run.sh
#   SHARE_CORPORA="studio camera" SHARE_DELAYS="1 2 5" SHARE_RUNS=n bench/run.sh
#   SHARE_DELAYS="" bench/run.sh      no share rows
#   SHARE_CANCEL_MS=50 bench/run.sh    how fast a scan through the share at 50 ms a request answers
#                                      a cancel, stopped after 1, 3 and 6 s ("" leaves it out)
#   WINDOW_SHARE="studio:2" bench/run.sh   the window's scan (cmcheck-windowscan) through the share
#                                      on these corpus:delay rows, beside the same row's baseline,
#                                      as listed, sorted by name and scrolled ("" leaves it out)
#   CPUS=0,1 bench/run.sh              the programs timed run on these cores only (taskset; the
#                                      slow share, standing for the server, runs on any)
#   QUICKLOOK_RUNS=0 bench/run.sh      no quick look rows (cmcheck-quicklook's first paint of a
#                                      24-MP JPEG, cmcheck-windowrest's peak on a 600-dpi TIFF and a
#                                      16-bit PNG); default 5 runs
#
# Each figure that has a target is followed by it and whether it was met: "(target <= 0.80: met)".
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
CORPORA=${CORPORA-mixed many studio camera}
SHARE_CORPORA=${SHARE_CORPORA-studio camera}
SHARE_DELAYS=${SHARE_DELAYS-1 2 5}
SHARE_RUNS=${SHARE_RUNS:-1}
SHARE_CANCEL_MS=${SHARE_CANCEL_MS-50}
WINDOW_SHARE=${WINDOW_SHARE-studio:2}
QUICKLOOK_RUNS=${QUICKLOOK_RUNS:-5}
CPUS=${CPUS:-}
PIN=()
[ -n "$CPUS" ] && PIN=(taskset -c "$CPUS")

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target cmcheck-cli cmcheck-makecorpus cmcheck-baseline cmcheck-rawfloor \
    cmcheck-cancelscan cmcheck-modelfill cmcheck-startup cmcheck-windowscan cmcheck-quicklook \
    cmcheck-largepictures cmcheck-windowrest >/dev/null
# The slow share is built only where libfuse3 was found (bench/CMakeLists.txt).
if [ -n "$SHARE_DELAYS" ] && [ -n "$SHARE_CORPORA" ]; then
    cmake --build "$BUILD" -j2 --target cmcheck-slowshare >/dev/null 2>&1 || true
fi
CLI="$BUILD/src/app/cmcheck-cli"
BASELINE="$BUILD/bench/cmcheck-baseline"
RAWFLOOR="$BUILD/bench/cmcheck-rawfloor"
SLOWSHARE="$BUILD/bench/cmcheck-slowshare"
WINDOWSCAN="$BUILD/bench/cmcheck-windowscan"

mkdir -p "$OUT"
for corpus in $CORPORA $SHARE_CORPORA; do
    if [ ! -f "$OUT/$corpus.count" ]; then
        echo "== writing the $corpus corpus"
        rm -rf "${OUT:?}/$corpus"
        "$BUILD/bench/cmcheck-makecorpus" "$corpus" "$OUT/$corpus" >"$OUT/$corpus.count.tmp"
        mv "$OUT/$corpus.count.tmp" "$OUT/$corpus.count"
    fi
done

TIMES=$(mktemp)
SHARE_MOUNT="" # the slow share's mount point while it is mounted
SHARE_PID=""
SHARE_LOG=$(mktemp)
unmount_share() {
    if [ -n "$SHARE_MOUNT" ]; then
        fusermount3 -u "$SHARE_MOUNT" 2>/dev/null || fusermount3 -u -z "$SHARE_MOUNT" 2>/dev/null || true
        # The file system ends once unmounted; it writes its request counts on the way out.
        [ -n "$SHARE_PID" ] && wait "$SHARE_PID" 2>/dev/null || true
        rmdir "$SHARE_MOUNT" 2>/dev/null || true
        SHARE_MOUNT="" SHARE_PID=""
    fi
}
trap 'unmount_share; rm -f "$TIMES" "$SHARE_LOG"' EXIT
trap 'exit 130' INT TERM

# Runs a command with its output discarded; prints "seconds peak-KiB".
measure() {
    local start end
    start=$EPOCHREALTIME
    "${PIN[@]}" /usr/bin/time -f "%M" -o "$TIMES" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" -v kib="$(tail -n 1 "$TIMES")" 'BEGIN { printf "%.4f %d\n", b - a, kib }'
}

# " (target <= LIMIT: met)" or "...: missed" for a figure that has a target; nothing without one.
target() {
    local value=$1 limit=$2 unit=${3:-}
    [ -n "$limit" ] || return 0
    awk -v v="$value" -v l="$limit" -v u="$unit" 'BEGIN { printf " (target <= %s%s: %s)", l, u, (v <= l + 0 ? "met" : "missed") }'
}

# The targets: the warm and the cold studio tree against the raw floor; through the share, the scan
# against the baseline by corpus and delay, and its peak against the local one at 5 ms.
floor_target() { [ "$1" = studio ] && echo "${2:-0.80}"; }
share_target() {
    case "$1:$2" in
    studio:2) echo 0.10 ;;
    studio:5) echo 0.08 ;;
    camera:2) echo 0.25 ;;
    esac
}
share_memory_target() { [ "$1" = 5 ] && echo 1.30; }

# The median of the first column of a list of lines.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

can_drop_caches() { [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; }
drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches; }

# Pairs of baseline and scan runs over a folder; prints "baseline-s scan-s ratio scan-peak-KiB"
# (medians).
pairs() {
    local folder=$1 runs=$2 cold=$3 lines="" i b s
    for ((i = 0; i < runs; i++)); do
        [ "$cold" = 1 ] && drop_caches
        read -r b _ <<<"$(measure "$BASELINE" "$folder")"
        [ "$cold" = 1 ] && drop_caches
        read -r s k <<<"$(measure "$CLI" scan "$folder")"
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
    read -r base scan ratio kib <<<"$(pairs "$OUT/$corpus" "$RUNS" 0)"
    local floors="" i
    "$RAWFLOOR" "$OUT/$corpus" >/dev/null
    for ((i = 0; i < RUNS; i++)); do
        floors+="$(measure "$RAWFLOOR" "$OUT/$corpus")"$'\n'
    done
    local floor
    floor=$(printf '%s' "$floors" | awk '{ print $1 }' | median)
    local over_floor
    over_floor=$(awk -v s="$scan" -v w="$floor" 'BEGIN { printf "%.2f", s / w }')
    awk -v c="$corpus" -v f="$files" -v r="$RUNS" -v b="$base" -v s="$scan" -v q="$ratio" -v k="$kib" -v w="$floor" 'BEGIN {
        printf "%s corpus, %d files\n", c, f
        printf "  warm, median of %d pairs: baseline %.3f s, scan %.3f s (%.0f files/s, peak %.1f MiB), scan / baseline %.2f\n", r, b, s, f / s, k / 1024, q
        printf "  warm, raw floor (openat/getdents64, one thread), median of %d: %.3f s; scan / floor %.2f", r, w, s / w
    }'
    target "$over_floor" "$(floor_target "$corpus")"
    echo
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
    if [ "$COLD_RUNS" -gt 0 ] && can_drop_caches; then
        read -r base scan ratio kib <<<"$(pairs "$OUT/$corpus" "$COLD_RUNS" 1)"
        awk -v r="$COLD_RUNS" -v b="$base" -v s="$scan" -v q="$ratio" 'BEGIN {
            printf "  cold, median of %d pairs: baseline %.3f s, scan %.3f s, scan / baseline %.2f\n", r, b, s, q
        }'
        local cold_floors=""
        for ((i = 0; i < COLD_RUNS; i++)); do
            drop_caches
            cold_floors+="$(measure "$RAWFLOOR" "$OUT/$corpus")"$'\n'
        done
        floor=$(printf '%s' "$cold_floors" | awk '{ print $1 }' | median)
        over_floor=$(awk -v s="$scan" -v w="$floor" 'BEGIN { printf "%.2f", s / w }')
        printf '  cold, raw floor, median of %d: %.3f s; scan / floor %s' "$COLD_RUNS" "$floor" "$over_floor"
        target "$over_floor" "$(floor_target "$corpus" 0.45)"
        echo
    elif [ "$COLD_RUNS" -gt 0 ]; then
        echo "  cold: skipped (dropping the page cache needs root)"
    fi
}

# Mounts the corpus through the slow share with the delay given (ms); false, with a message, when
# FUSE is not available here.
mount_share() {
    local corpus=$1 delay=$2 i
    if [ ! -e /dev/fuse ]; then
        echo "  skipped: no /dev/fuse on this machine"
        return 1
    fi
    if ! command -v fusermount3 >/dev/null; then
        echo "  skipped: fusermount3 missing (Debian package fuse3)"
        return 1
    fi
    if [ ! -x "$SLOWSHARE" ]; then
        echo "  skipped: $SLOWSHARE not built (Debian package libfuse3-dev)"
        return 1
    fi
    SHARE_MOUNT=$(mktemp -d)
    "$SLOWSHARE" --delay-ms "$delay" "$OUT/$corpus" "$SHARE_MOUNT" -f 2>"$SHARE_LOG" &
    SHARE_PID=$!
    for ((i = 0; i < 100; i++)); do
        mountpoint -q "$SHARE_MOUNT" && return 0
        kill -0 "$SHARE_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "  skipped: the slow share did not mount: $(head -c 300 "$SHARE_LOG")"
    kill "$SHARE_PID" 2>/dev/null || true
    unmount_share
    return 1
}

# The scan and the baseline through the slow share, warm on the server's side (the corpus was
# read here just before); the delay is the network, not the disk.
share_report() {
    local corpus=$1 delay=$2 files local_kib
    files=$(cat "$OUT/$corpus.count")
    echo "$corpus corpus through the slow share, $delay ms per request, $files files"
    "$BASELINE" "$OUT/$corpus" >/dev/null
    read -r _ local_kib <<<"$(measure "$CLI" scan "$OUT/$corpus")"
    mount_share "$corpus" "$delay" || return 0
    read -r base scan ratio kib <<<"$(pairs "$SHARE_MOUNT" "$SHARE_RUNS" 0)"
    local window_rows=""
    case " $WINDOW_SHARE " in *" $corpus:$delay "*) window_rows=$(window_report "$SHARE_MOUNT" "$base") ;; esac
    unmount_share
    local memory
    memory=$(awk -v k="$kib" -v l="$local_kib" 'BEGIN { printf "%.2f", k / l }')
    awk -v r="$SHARE_RUNS" -v b="$base" -v s="$scan" -v q="$ratio" -v f="$files" 'BEGIN {
        printf "  median of %d pairs: baseline %.2f s, scan %.2f s (%.0f files/s), scan / baseline %.3f", r, b, s, f / s, q
    }'
    target "$ratio" "$(share_target "$corpus" "$delay")"
    awk -v k="$kib" -v l="$local_kib" -v m="$memory" 'BEGIN { printf "; scan peak %.1f MiB = %.2f x local (%.1f MiB)", k / 1024, m, l / 1024 }'
    target "$memory" "$(share_memory_target "$delay")"
    echo
    [ -n "$window_rows" ] && printf '%s\n' "$window_rows"
    sed 's/^/  share: /' "$SHARE_LOG"
}

# The window's scan through the mounted share, SHARE_RUNS times each way: as listed, sorted by
# name before the scan, and paged up and down once listed (the thumbnails of the rows in view
# loading); its time against the baseline's (base, s) and how long the window went unanswered.
window_report() {
    local folder=$1 base=$2 how i line lines
    for how in "" "--sort 0" "--scroll"; do
        lines=""
        for ((i = 0; i < SHARE_RUNS; i++)); do
            sleep 1.5 # the names and attributes the last run left in the kernel expire
            line=$(QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$WINDOWSCAN" "$folder" 3000 $how 2>/dev/null) || continue
            lines+="$line"$'\n'
        done
        [ -n "$lines" ] || continue
        awk -v b="$base" -v m="$(printf '%s' "$lines" | awk '{ print $1 }' | median)" -v how="${how:-as listed}" \
            -v r="$SHARE_RUNS" '
            { gap = $3 > gap ? $3 : gap; paint = $4 > paint ? $4 : paint; tips = $7 > tips ? $7 : tips }
            END {
                printf "  window (%s), median of %d: listed in %.2f s, window / baseline %.3f (target <= 0.15: %s); longest turn gap %.0f ms, longest between repaints %.0f ms (target <= 100 ms: %s); the first screen'"'"'s thumbnails %.2f s after\n", how, r, m, m / b, (m / b <= 0.15 ? "met" : "missed"), gap, paint, (paint <= 100 ? "met" : "missed"), tips
            }' <<<"$lines"
    done
}

echo "== $(nproc) cores${CPUS:+, timed on cores $CPUS}, load average $(cut -d" " -f1-3 /proc/loadavg)"
for corpus in $CORPORA; do
    report "$corpus"
done

if [ -n "$SHARE_DELAYS" ] && [ -n "$SHARE_CORPORA" ]; then
    echo "== through the slow share, $SHARE_RUNS pair(s) each"
    for delay in $SHARE_DELAYS; do
        for corpus in $SHARE_CORPORA; do
            share_report "$corpus" "$delay"
        done
    done
    if [ -n "$SHARE_CANCEL_MS" ]; then
        corpus=${SHARE_CORPORA%% *}
        echo "$corpus corpus through the slow share, $SHARE_CANCEL_MS ms per request: cancel"
        if mount_share "$corpus" "$SHARE_CANCEL_MS"; then
            for after in 1000 3000 6000; do
                sleep 1.5 # the names and attributes the last run left in the kernel expire
                "${PIN[@]}" "$BUILD/bench/cmcheck-cancelscan" "$SHARE_MOUNT" "$after" | sed 's/^/  /'
            done
            unmount_share
        fi
    fi
fi

if [ "$QUICKLOOK_RUNS" -gt 0 ]; then
    echo "== quick look, screen 1920 x 1080, $QUICKLOOK_RUNS runs"
    # The first paint (the embedded preview drawn) after Shift+Space on a 24-MP camera JPEG, and
    # the picture itself; then the window's peak while it shows a 600-dpi A4 TIFF and a 16-bit PNG,
    # against its idle figure plus two screens of pixels (2 x 1920 x 1080 x 4 bytes).
    QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$BUILD/bench/cmcheck-quicklook" 1920 1080 "$QUICKLOOK_RUNS" 2>/dev/null \
        | awk '/^[0-9]+x[0-9]+ / {
            # name..., MB, first paint, median, worst, draw only, shown at (w x h), two ratios
            name = $1; for (i = 2; i <= NF - 10; ++i) name = name " " $i
            paint = $(NF - 8)
            printf "  %s: first paint %s (target <= 50 ms: %s), picture median %s, worst %s\n", name, paint, (paint + 0 <= 50 ? "met" : "missed"), $(NF - 7), $(NF - 6)
        }'
    mkdir -p "$OUT/large"
    [ -f "$OUT/large/photo-16bit.png" ] || "$BUILD/bench/cmcheck-largepictures" "$OUT/large" >/dev/null
    for picture in scan-a4-600dpi.tif photo-16bit.png; do
        read -r idle peak _ <<<"$(QT_QPA_PLATFORM=offscreen "${PIN[@]}" "$BUILD/bench/cmcheck-windowrest" "$OUT/large/$picture" 2>/dev/null)"
        [ -n "${peak:-}" ] || { echo "  $picture: the window did not report"; continue; }
        awk -v p="$picture" -v i="$idle" -v k="$peak" 'BEGIN {
            l = 1.2 * i + 16200
            printf "  %s: window idle %.1f MiB, peak %.1f MiB (target <= %.1f MiB: %s)\n", p, i / 1024, k / 1024, l / 1024, (k <= l ? "met" : "missed")
        }'
    done
fi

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
