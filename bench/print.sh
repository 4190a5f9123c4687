#!/usr/bin/env bash
# The print files' benchmark: one 24-MP camera JPEG to 6寸 at 300 ppi on one thread, then a
# folder of COUNT (default 300) camera JPEGs at mixed sizes on two cores, against ImageMagick
# doing the same crops (convert -auto-orient -crop -resize -density 300 -quality 95, two at a
# time), with the peak memory of each and the mean SSIM of our files against ImageMagick's.
#
#   bench/print.sh BUILD_DIR [COUNT]     (a Release build with -DCMCHECK_BUILD_BENCH=ON)
#
# PRINT_CORE (default 0) is the core of the one picture, PRINT_CORES (default 0,1) the two of
# the export and of ImageMagick: on a shared machine, cores the others leave alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: bench/print.sh BUILD_DIR [COUNT]}"
count="${2:-300}"
core="${PRINT_CORE:-0}"
cores="${PRINT_CORES:-0,1}"
bench="$build/bench/cmcheck-printbench"
out="bench/out/print"
corpus="$out/camera-$count"
for tool in convert taskset /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "print.sh: $tool is missing" >&2; exit 2; }
done

if [ ! -d "$corpus" ]; then
    echo "writing $count camera pictures into $corpus"
    "$bench" corpus "$corpus" "$count"
fi

echo "== one picture, one core"
taskset -c "$core" "$bench" one "$corpus/IMG_0000.jpg" "$out/one.jpg"

echo "== $count pictures at mixed sizes, two cores"
rm -rf "$out/ours" "$out/magick"
mkdir -p "$out/ours" "$out/magick"
taskset -c "$cores" /usr/bin/time -f "cmcheck: %e s wall, peak %M KiB" "$bench" export "$corpus" "$out/ours" 2

# The same crops for ImageMagick, worked out before the clock starts.
jobs="$out/magick.jobs"
: >"$jobs"
index=0
for file in "$corpus"/*.jpg; do
    read -r crop size folder < <("$bench" crop "$file" "$index")
    mkdir -p "$out/magick/$folder"
    printf '%s\t%s\t%s\t%s\n' "$file" "$crop" "$size" "$out/magick/$folder/$(basename "$file")" >>"$jobs"
    index=$((index + 1))
done
export MAGICK_THREAD_LIMIT=1
taskset -c "$cores" /usr/bin/time -f "ImageMagick: %e s wall, peak %M KiB (one convert of two)" \
    xargs -P 2 -L 1 -d '\n' sh -c 'IFS="	"; set -- $0; convert "$1" -auto-orient -crop "$2" +repage \
        -filter Lanczos -resize "$3!" -density 300 -units PixelsPerInch -quality 95 "$4"' <"$jobs"

echo "== SSIM of our files against ImageMagick's"
total=0
n=0
while IFS=$'\t' read -r file crop size magick; do
    ours="$out/ours/${magick#"$out/magick/"}"
    value=$("$bench" ssim "$ours" "$magick")
    total=$(echo "$total + $value" | bc -l)
    n=$((n + 1))
done <"$jobs"
echo "mean SSIM over $n files: $(echo "scale=5; $total / $n" | bc -l)"
