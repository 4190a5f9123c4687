#!/usr/bin/env bash
# The worst time and peak memory of one probe over the hostile fixtures, read from disk on a
# warm cache. Each file is probed in a process of its own under /usr/bin/time, so the peak
# resident memory is that process's (program, libraries and one file's probes) and nothing else.
# Then the previews of the same files and of the pictures that cost a decoder most: the peak
# memory and CPU time of `cmcheck-cli thumbnail` (with the cmcheck-quote it runs), and how soon
# a decode at the quick look's size returns once asked to stop 20 ms in; and how far the
# window's resident memory rises over its idle figure while it rests on each file (tooltip
# thumbnail and quick look). Each figure is set against its target: 256 MiB and 2 s of CPU per
# probe or thumbnail, 100 ms to cancel, 300 MiB over idle for the window.
#
#   bench/hostile.sh            build in build/bench, files in bench/out/hostile, 20 runs each
#   BUILD=dir RUNS=n OUT=dir bench/hostile.sh
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/bench}
RUNS=${RUNS:-20}
OUT=${OUT:-bench/out}

cmake --preset release -B "$BUILD" -DCMCHECK_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target cmcheck-hostileprobe cmcheck-decodecancel cmcheck-windowrest cmcheck-cli \
    cmcheck-quote >/dev/null
PROGRAM="$BUILD/bench/cmcheck-hostileprobe"
CANCEL="$BUILD/bench/cmcheck-decodecancel"
REST="$BUILD/bench/cmcheck-windowrest"
CLI="$BUILD/src/app/cmcheck-cli"
export QT_QPA_PLATFORM=offscreen
MAX_KIB=$((256 * 1024))
MAX_CPU_S=2
MAX_CANCEL_MS=100
MAX_REST_KIB=$((300 * 1024))
rm -rf "$OUT/hostile"
"$PROGRAM" write "$OUT/hostile" >/dev/null

TIMES=$(mktemp)
THUMBS=$(mktemp -d)
trap 'rm -rf "$TIMES" "$THUMBS"' EXIT

# "ok" when value is at most limit, else "MISSED".
against() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "ok" : "MISSED" }'; }

echo "== $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg), $RUNS warm runs each"
printf '%-44s %12s %10s %10s %12s %14s %12s  %s\n' fixture "file size" "median ms" "worst ms" "heap peak" \
    "process peak" "CPU/probe" outcome
worst_ms=0
worst_kib=0
missed=0
for file in "$OUT"/hostile/*; do
    # Taken whole first: /usr/bin/time writes its file only once the program's output has ended.
    probed=$(/usr/bin/time -f "%M %U %S" -o "$TIMES" "$PROGRAM" probe "$file" "$RUNS")
    read -r median ms heap outcome <<<"$probed"
    read -r kib user system < <(tail -n 1 "$TIMES")
    # The process's CPU time over its RUNS + 1 probes, start-up included.
    cpu=$(awk -v u="$user" -v s="$system" -v n="$RUNS" 'BEGIN { printf "%.3f", (u + s) / (n + 1) }')
    verdict="$(against "$kib" "$MAX_KIB")/$(against "$cpu" "$MAX_CPU_S")"
    [ "$verdict" = ok/ok ] || missed=$((missed + 1))
    printf '%-44s %12s %10.2f %10.2f %9.1f KiB %10.1f MiB %10s s  %s %s\n' "$(basename "$file")" "$(stat -c %s "$file")" \
        "$median" "$ms" "$(awk -v b="$heap" 'BEGIN { print b / 1024 }')" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
        "$cpu" "$outcome" "$verdict"
    worst_ms=$(awk -v a="$worst_ms" -v b="$ms" 'BEGIN { print (b > a) ? b : a }')
    worst_kib=$((kib > worst_kib ? kib : worst_kib))
done
awk -v ms="$worst_ms" -v k="$worst_kib" \
    'BEGIN { printf "worst: %.2f ms for one probe, %.1f MiB peak resident memory\n", ms, k / 1024 }'

echo
echo "== previews: a 256-pixel thumbnail through cmcheck-cli, and a decode at 1536 x 864 stopped after 20 ms"
printf '%-44s %14s %10s  %-10s %12s %12s  %-10s %s\n' fixture "thumb. peak" "thumb. CPU" "thumbnail" \
    "cancel ms" "alone ms" decode "memory/CPU/cancel"
worst_thumb_kib=0
worst_thumb_cpu=0
worst_cancel=0
for file in "$OUT"/hostile/*; do
    "$CLI" thumbnail "$file" --output-dir "$THUMBS" >/dev/null 2>&1 || true # warm the cache
    rm -f "$THUMBS"/*
    status=written
    /usr/bin/time -f "%M %U %S" -o "$TIMES" "$CLI" thumbnail "$file" --output-dir "$THUMBS" >/dev/null 2>&1 ||
        status=refused
    rm -f "$THUMBS"/*
    read -r kib user system < <(tail -n 1 "$TIMES")
    cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    read -r cancel alone decoded <<<"$("$CANCEL" "$file" 20 5 2>/dev/null)"
    verdict="$(against "$kib" "$MAX_KIB")/$(against "$cpu" "$MAX_CPU_S")/$(against "$cancel" "$MAX_CANCEL_MS")"
    [ "$verdict" = ok/ok/ok ] || missed=$((missed + 1))
    printf '%-44s %10.1f MiB %8s s  %-10s %12.2f %12.2f  %-10s %s\n' "$(basename "$file")" \
        "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$cpu" "$status" "$cancel" "$alone" "$decoded" "$verdict"
    worst_thumb_kib=$((kib > worst_thumb_kib ? kib : worst_thumb_kib))
    worst_thumb_cpu=$(awk -v a="$worst_thumb_cpu" -v b="$cpu" 'BEGIN { print (b > a) ? b : a }')
    worst_cancel=$(awk -v a="$worst_cancel" -v b="$cancel" 'BEGIN { print (b > a) ? b : a }')
done
awk -v k="$worst_thumb_kib" -v c="$worst_thumb_cpu" -v m="$worst_cancel" \
    'BEGIN { printf "worst: %.1f MiB and %.2f s of CPU for one thumbnail, %.2f ms to cancel a decode\n", k / 1024, c, m }'

echo
echo "== the window resting on each file: its name's tooltip, then the quick look, 1.5 s each"
printf '%-44s %12s %12s %12s  %s\n' fixture "idle" "peak" "over idle" "memory"
worst_rest=0
for file in "$OUT"/hostile/*; do
    read -r idle peak over <<<"$("$REST" "$file" 1500 2>/dev/null)"
    verdict=$(against "$over" "$MAX_REST_KIB")
    [ "$verdict" = ok ] || missed=$((missed + 1))
    printf '%-44s %8.1f MiB %8.1f MiB %8.1f MiB  %s\n' "$(basename "$file")" \
        "$(awk -v k="$idle" 'BEGIN { print k / 1024 }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$over" 'BEGIN { print k / 1024 }')" "$verdict"
    worst_rest=$((over > worst_rest ? over : worst_rest))
done
awk -v k="$worst_rest" 'BEGIN { printf "worst: %.1f MiB over the idle window\n", k / 1024 }'
echo "targets missed: $missed"
