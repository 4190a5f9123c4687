#!/usr/bin/env bash
# Installs every Debian 12 package that cmcheck needs to build, test, fuzz and run.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
    # toolchain, and the Windows cross compiler that checks every file compiles for Windows
    build-essential cmake ninja-build pkg-config clang clang-format clang-tidy libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix
    # Qt 6
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n
    # TIFF and WebP for the thumbnails and the quick look (Qt reads PNG, BMP, GIF, JPEG itself)
    qt6-image-formats-plugins
    # the toolbox page's web view, the side panel's QR code
    qt6-webengine-dev libqrencode-dev
    # data files
    libsqlite3-dev
    # the order's spreadsheets (XLSX)
    libxlsxwriter-dev
    # picture libraries
    libjpeg62-turbo-dev libexif-dev libpng-dev libtiff-dev libgif-dev libwebp-dev libheif-dev
    # the print files: colour management and the resampler
    liblcms2-dev libswscale-dev
    # fonts so Chinese texts render
    fonts-wqy-zenhei
    # tests and benchmarks; the benchmark's slow share is a FUSE file system (bench/slowshare.c)
    libgtest-dev libgmock-dev libbenchmark-dev python3 time libfuse3-dev fuse3
    # reading the side panel's QR code back, as a phone would
    zbar-tools
    # reading the order's XLSX and PDF back, as another program would
    python3-openpyxl poppler-utils
    # looking at the real window: a virtual display, a window manager, clicks, screenshots
    xvfb xauth openbox xdotool imagemagick
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
