#!/usr/bin/env bash
# Copies through the slow share: the camera corpus copied by the orientation copy
# (`cmcheck-cli sort DIR --landscape-to A --portrait-to B --square-to C`) and by the copy by size
# (`cmcheck-cli sort DIR --by-size-to DEST`), against a shell loop of one `cp` per picture through
# the same mount; first into a folder behind the share (the pictures local), then from the share
# (the corpus behind it) into a local folder. See bench/README.md, "Copies through a slow share".
#
#   bench/copy.sh                         release build in build/bench, corpus in bench/out
#   OLD_CLI=/path/to/cmcheck-cli bench/copy.sh
#                                         also times another build's cmcheck-cli (say, the code
#                                         before the copy kept several files in flight)
#   DELAY=2 RUNS=3 CPUS=2,3 BUILD=build/bench OUT=bench/out bench/copy.sh
#   THREADS="1 2 4 8 16 32" bench/copy.sh
#                                         then copyToFolder alone (cmcheck-copythreads) at each
#                                         of these files in flight, into the share, RUNS times
#                                         (THREADS="" leaves it out, ONLY_THREADS=1 does only it)
#
# The programs timed run on CPUS (taskset); the slow share, which stands for the server, runs on
# any core. Each run alternates the programs, so a busy machine weighs on all alike, and copies
# into a folder of its own, removed after the run; the median of the runs is reported. Needs root
# or a user allowed to use /dev/fuse, fusermount3 (Debian's fuse3) and the slow share built
# (libfuse3-dev).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/bench}
OUT=${OUT:-bench/out}
DELAY=${DELAY:-2}
RUNS=${RUNS:-3}
CPUS=${CPUS:-2,3}
OLD_CLI=${OLD_CLI:-}
THREADS=${THREADS-1 2 4 8 16 32}
ONLY_THREADS=${ONLY_THREADS:-}
PIN=(taskset -c "$CPUS")

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j4 --target cmcheck-cli cmcheck-makecorpus cmcheck-slowshare \
    cmcheck-copythreads >/dev/null
CLI="$BUILD/src/app/cmcheck-cli"
SLOWSHARE="$BUILD/bench/cmcheck-slowshare"
for need in /dev/fuse "$SLOWSHARE"; do
    [ -e "$need" ] || { echo "copy.sh: $need missing" >&2; exit 2; }
done
command -v fusermount3 >/dev/null || { echo "copy.sh: fusermount3 missing (Debian's fuse3)" >&2; exit 2; }

mkdir -p "$OUT"
if [ ! -f "$OUT/camera.count" ]; then
    echo "== writing the camera corpus"
    rm -rf "${OUT:?}/camera"
    "$BUILD/bench/cmcheck-makecorpus" camera "$OUT/camera" >"$OUT/camera.count.tmp"
    mv "$OUT/camera.count.tmp" "$OUT/camera.count"
fi

# The share's folder: the corpus (hard links, so nothing is copied) and the destinations.
SHARED=$(realpath "$OUT")/copyshare
LOCAL=$(realpath "$OUT")/copylocal
rm -rf "$SHARED" "$LOCAL"
mkdir -p "$SHARED" "$LOCAL"
cp -al "$OUT/camera" "$SHARED/camera"
DATA=$(mktemp -d) # an empty data folder: every picture goes to 未设置此尺寸
MOUNT=$(mktemp -d)
SHARE_LOG=$(mktemp)
SHARE_PID=""
unmount_share() {
    if mountpoint -q "$MOUNT"; then
        fusermount3 -u "$MOUNT" 2>/dev/null || fusermount3 -u -z "$MOUNT" 2>/dev/null || true
    fi
    [ -n "$SHARE_PID" ] && wait "$SHARE_PID" 2>/dev/null || true
    SHARE_PID=""
}
trap 'unmount_share; rmdir "$MOUNT" 2>/dev/null; rm -rf "$DATA" "$SHARE_LOG" "$SHARED" "$LOCAL"' EXIT
trap 'exit 130' INT TERM

"$SLOWSHARE" --delay-ms "$DELAY" "$SHARED" "$MOUNT" -f 2>"$SHARE_LOG" &
SHARE_PID=$!
for ((i = 0; i < 100; i++)); do
    mountpoint -q "$MOUNT" && break
    sleep 0.05
done
mountpoint -q "$MOUNT" || { echo "copy.sh: the slow share did not mount: $(cat "$SHARE_LOG")" >&2; exit 1; }

# Seconds taken by a command run on CPUS, its output discarded.
timed() {
    local start end
    start=$EPOCHREALTIME
    "${PIN[@]}" "$@" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One cp per picture, one after the other, into one folder: bash -c "$CP_LOOP" LIST DEST.
CP_LOOP='while IFS= read -r f; do cp "$f" "$1/"; done <"$0"'

# Files below a folder, as a check that a run copied everything.
count() { find "$1" -type f ! -name '订单清单.csv' ! -name '.*' | wc -l; }

# Times every program once into fresh folders below dest_root (a path through the mount, or
# local) and the same folders as the share's side sees them (for removing them quickly);
# prints "name seconds files" lines.
one_run() {
    local source=$1 dest_root=$2 remove_root=$3 list run=$4 name cli seconds
    list=$(mktemp)
    find "$source" -type f -name '*.JPG' | sort >"$list"
    local programs=(cp new)
    [ -n "$OLD_CLI" ] && programs+=(old)
    for name in "${programs[@]}"; do
        case $name in
        cp)
            mkdir -p "$remove_root/cp-$run"
            seconds=$(timed bash -c "$CP_LOOP" "$list" "$dest_root/cp-$run")
            echo "cp $seconds $(count "$remove_root/cp-$run")"
            rm -rf "$remove_root/cp-$run"
            ;;
        new | old)
            cli=$CLI
            [ "$name" = old ] && cli=$OLD_CLI
            mkdir -p "$remove_root/$name-$run/h" "$remove_root/$name-$run/v" "$remove_root/$name-$run/s"
            seconds=$(timed "$cli" sort "$source" --landscape-to "$dest_root/$name-$run/h" \
                --portrait-to "$dest_root/$name-$run/v" --square-to "$dest_root/$name-$run/s")
            echo "$name-sort $seconds $(count "$remove_root/$name-$run")"
            rm -rf "$remove_root/$name-$run"
            mkdir -p "$remove_root/$name-size-$run"
            seconds=$(timed "$cli" sort "$source" --by-size-to "$dest_root/$name-size-$run" --data-dir "$DATA")
            echo "$name-size $seconds $(count "$remove_root/$name-size-$run")"
            rm -rf "$remove_root/$name-size-$run"
            ;;
        esac
    done
    rm -f "$list"
}

report() {
    local title=$1 results=$2
    echo "$title"
    local cp_median name
    cp_median=$(grep '^cp ' "$results" | awk '{ print $2 }' | median)
    for name in cp new-sort new-size old-sort old-size; do
        grep -q "^$name " "$results" || continue
        awk -v n="$name" -v m="$(grep "^$name " "$results" | awk '{ print $2 }' | median)" -v c="$cp_median" \
            -v f="$(grep "^$name " "$results" | awk '{ print $3 }' | sort -u | tr '\n' ' ')" -v r="$RUNS" 'BEGIN {
            printf "  %-9s median of %d: %7.2f s = %.3f x cp (files copied: %s)\n", n, r, m, m / c, f
        }'
    done
}

echo "== $(nproc) cores, timed on cores $CPUS, $DELAY ms a request; load average $(cut -d" " -f1-3 /proc/loadavg)"
if [ -z "$ONLY_THREADS" ]; then
    to_share=$(mktemp)
    from_share=$(mktemp)
    for ((run = 1; run <= RUNS; run++)); do
        one_run "$(realpath "$OUT/camera")" "$MOUNT" "$SHARED" "to-$run" >>"$to_share"
        one_run "$MOUNT/camera" "$LOCAL" "$LOCAL" "from-$run" >>"$from_share"
        echo "  run $run done, load average $(cut -d" " -f1-3 /proc/loadavg)"
    done
    report "local pictures into a folder behind the share" "$to_share"
    report "pictures behind the share into a local folder" "$from_share"
    rm -f "$to_share" "$from_share"
fi

# copyToFolder alone at each number of files in flight, the order turned round every run.
if [ -n "$THREADS" ]; then
    threads_out=$(mktemp)
    for ((run = 1; run <= RUNS; run++)); do
        order=$THREADS
        ((run % 2 == 0)) && order=$(printf '%s\n' $THREADS | tac | tr '\n' ' ')
        for t in $order; do
            mkdir -p "$SHARED/threads-$t-$run"
            seconds=$(timed "$BUILD/bench/cmcheck-copythreads" "$(realpath "$OUT/camera")" "$MOUNT/threads-$t-$run" "$t")
            echo "$t $seconds $(count "$SHARED/threads-$t-$run")" >>"$threads_out"
            rm -rf "$SHARED/threads-$t-$run"
        done
    done
    echo "copyToFolder alone into the share, by files in flight (load average $(cut -d" " -f1-3 /proc/loadavg))"
    for t in $THREADS; do
        awk -v t="$t" -v r="$RUNS" -v m="$(awk -v t="$t" '$1 == t { print $2 }' "$threads_out" | median)" \
            -v f="$(awk -v t="$t" '$1 == t { print $3 }' "$threads_out" | sort -u | tr '\n' ' ')" 'BEGIN {
            printf "  %2d in flight, median of %d: %6.2f s (files copied: %s)\n", t, r, m, f
        }'
    done
    rm -f "$threads_out"
fi
unmount_share
sed 's/^/  share: /' "$SHARE_LOG"
