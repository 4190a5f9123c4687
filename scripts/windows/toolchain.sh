#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, every library that cmcheck links or loads, from Debian's own
# source packages, with Debian's MinGW-w64 (gcc 12, posix threads).
#
#   scripts/windows/toolchain.sh PREFIX SOURCES WORK
#
# PREFIX receives the headers, import libraries, DLLs, pkg-config files and CMake packages;
# SOURCES keeps the downloaded source packages (a later run reuses them); WORK holds the build
# trees. Each library is built once: a stamp in PREFIX/.built names the libraries done, so a run
# that was stopped goes on where it stopped. scripts/build-windows.sh names PREFIX by a hash of
# this file, the toolchain file and the source versions, so a change to any of them builds anew.
#
# Libraries the programs call into directly are static (one file less to ship and to find);
# libheif and libxlsxwriter are DLLs, since cmcheck loads them only when a file needs them, and
# Qt is shared, as its plug-ins need.
set -euo pipefail

prefix="$1"
sources="$2"
work="$3"
here="$(cd "$(dirname "$0")/../.." && pwd)"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
jobs="${CMCHECK_WINDOWS_JOBS:-$(nproc)}"

mkdir -p "$prefix/.built" "$sources" "$work"
log() { echo "toolchain: $* ($(date -u +%H:%M:%S))"; }

# The upstream tarball of a source package that scripts/windows/common.sh fetched into SOURCES.
upstream_tarball() {
    local package="$1" version upstream file
    version="$(cat "$sources/$package.version")"
    upstream="${version#*:}"
    upstream="${upstream%-*}"
    file="$(ls "$sources/${package}_${upstream}.orig.tar."* 2>/dev/null | grep -v '\.asc$' | head -n 1)"
    if [ -z "$file" ]; then
        echo "toolchain: no upstream tarball for $package $version in $sources" >&2
        exit 1
    fi
    echo "$file"
}

# Unpacks a package's upstream source into WORK/NAME (afresh) and prints that folder.
unpack() {
    local package="$1" tarball
    tarball="$(upstream_tarball "$package")"
    rm -rf "${work:?}/$package"
    mkdir -p "$work/$package"
    tar -xf "$tarball" -C "$work/$package" --strip-components=1
    echo "$work/$package"
}

built() { [ -f "$prefix/.built/$1" ]; }
done_with() { touch "$prefix/.built/$1"; log "$1 done"; }

cmake_cross() {
    local src="$1" build="$2"
    shift 2
    cmake -G Ninja -S "$src" -B "$build" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMCHECK_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$build.configure.log"
    cmake --build "$build" -j "$jobs" >"$build.build.log"
    cmake --install "$build" >"$build.install.log"
}

# Autotools projects configured for the Windows host (the script made first where the upstream
# tarball has none).
autotools_cross() {
    local src="$1"
    shift
    if [ ! -x "$src/configure" ]; then
        (cd "$src" && autoreconf -fi >autoreconf.log 2>&1)
    fi
    (cd "$src" && ./configure --host=$triple --prefix="$prefix" \
        CC=$triple-gcc-posix CXX=$triple-g++-posix \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" "$@" >configure.log &&
        make -j "$jobs" >build.log && make install >install.log)
}

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# zlib comes from Debian's libz-mingw-w64-dev, in the compiler's own folders.

if ! built libjpeg-turbo; then
    log "libjpeg-turbo"
    src="$(unpack libjpeg-turbo)"
    cmake_cross "$src" "$src/build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
        -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
    done_with libjpeg-turbo
fi

if ! built libpng; then
    log "libpng"
    src="$(unpack libpng1.6)"
    cmake_cross "$src" "$src/build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON
    done_with libpng
fi

if ! built giflib; then
    log "giflib"
    src="$(unpack giflib)"
    objs=()
    for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
        $triple-gcc-posix -O2 -c "$src/$c.c" -o "$src/$c.o"
        objs+=("$src/$c.o")
    done
    $triple-ar rcs "$prefix/lib/libgif.a" "${objs[@]}"
    mkdir -p "$prefix/include"
    cp "$src/gif_lib.h" "$prefix/include/"
    done_with giflib
fi

if ! built libwebp; then
    log "libwebp"
    src="$(unpack libwebp)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
        -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
        -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
        -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON
    done_with libwebp
fi

if ! built tiff; then
    log "tiff"
    src="$(unpack tiff)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF \
        -Dtiff-contrib=OFF -Dtiff-docs=OFF -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dlerc=OFF -Dwebp=OFF \
        -Djpeg=ON -Dzlib=ON -Dlibdeflate=OFF -Dcxx=OFF
    done_with tiff
fi

if ! built libexif; then
    log "libexif"
    src="$(unpack libexif)"
    autotools_cross "$src" --disable-shared --enable-static --disable-nls --disable-docs
    done_with libexif
fi

if ! built sqlite3; then
    log "sqlite3"
    src="$(unpack sqlite3)"
    # The amalgamation is generated from the source tree (with tclsh) and compiled alone.
    (cd "$src" && ./configure >configure.log && make sqlite3.c >amalgamation.log)
    $triple-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5=0 -c "$src/sqlite3.c" \
        -o "$src/sqlite3.o"
    $triple-ar rcs "$prefix/lib/libsqlite3.a" "$src/sqlite3.o"
    cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$prefix/include/"
    done_with sqlite3
fi

if ! built qrencode; then
    log "qrencode"
    src="$(unpack qrencode)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=OFF -DWITH_TESTS=OFF
    done_with qrencode
fi

if ! built lcms2; then
    log "lcms2"
    src="$(unpack lcms2)"
    autotools_cross "$src" --disable-shared --enable-static --without-jpeg --without-tiff --without-zlib
    done_with lcms2
fi

# FFmpeg's resampler (libswscale) and the utility library it needs, nothing else of FFmpeg.
if ! built ffmpeg; then
    log "ffmpeg (libswscale and libavutil alone)"
    src="$(unpack ffmpeg)"
    (cd "$src" && ./configure --prefix="$prefix" --enable-cross-compile --cross-prefix=$triple- \
        --cc=$triple-gcc-posix --arch=x86_64 --target-os=mingw32 --pkg-config=false \
        --disable-everything --disable-autodetect --disable-programs --disable-doc \
        --disable-avcodec --disable-avformat --disable-avdevice --disable-avfilter \
        --disable-swresample --disable-postproc --disable-network --enable-swscale \
        --enable-static --disable-shared >configure.log &&
        make -j "$jobs" >build.log && make install >install.log)
    done_with ffmpeg
fi

if ! built libxlsxwriter; then
    log "libxlsxwriter"
    src="$(unpack libxlsxwriter)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
        -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DZLIB_USE_STATIC_LIBS=ON \
        -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc"
    done_with libxlsxwriter
fi

if ! built libde265; then
    log "libde265"
    src="$(unpack libde265)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=OFF -DENABLE_SDL=OFF -DENABLE_DECODER=OFF \
        -DENABLE_ENCODER=OFF -DCMAKE_CXX_FLAGS="-DLIBDE265_STATIC_BUILD"
    done_with libde265
fi

# libheif marks nothing for export on MinGW, so ld exports every symbol, those of the static
# libgcc and libstdc++ included. A program linked against it (the tests' HEIF fixtures) then
# imports __emutls_get_address from libheif while libstdc++-6.dll keeps its own: two emulated-TLS
# runtimes on the same thread-locals, and std::call_once jumps to a null pointer now and then.
# --exclude-libs keeps what the static libraries define inside the DLL.
if ! built libheif; then
    log "libheif"
    src="$(unpack libheif)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=ON -DWITH_EXAMPLES=OFF -DBUILD_TESTING=OFF \
        -DWITH_LIBDE265=ON -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF \
        -DWITH_DAV1D=OFF -DWITH_RAV1E=OFF -DWITH_SvtEnc=OFF -DWITH_JPEG_DECODER=OFF \
        -DWITH_JPEG_ENCODER=OFF -DWITH_GDK_PIXBUF=OFF -DWITH_FUZZERS=OFF -DENABLE_PLUGIN_LOADING=OFF \
        -DCMAKE_CXX_FLAGS="-DLIBDE265_STATIC_BUILD" \
        -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL"
    if $triple-objdump -p "$prefix/bin/libheif.dll" | grep -qE '\] __emutls_'; then
        echo "toolchain: libheif.dll exports emulated TLS of its own (see above)" >&2
        exit 1
    fi
    done_with libheif
fi

if ! built googletest; then
    log "googletest"
    src="$(unpack googletest)"
    cmake_cross "$src" "$src/build" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
    done_with googletest
fi

# A Qt module built with Debian's own Qt host tools (moc, rcc, uic of the same version).
qt_cross() {
    cmake_cross "$1" "$1/build" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_BUILD_EXAMPLES=OFF \
        -DQT_BUILD_TESTS=OFF "${@:2}"
}

if ! built qtbase; then
    log "qtbase (the long step: over an hour on two cores)"
    src="$(unpack qt6-base)"
    # Debian's repacked source drops the Wintab headers, so tablet events stay off; with OpenGL
    # off, dynamic GL must be off too. Qt's own copies of zlib, libpng, libjpeg, pcre2, harfbuzz,
    # freetype and double-conversion are built in.
    qt_cross "$src" -DBUILD_SHARED_LIBS=ON -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
        -DFEATURE_dynamicgl=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_testlib=ON
    done_with qtbase
fi

if ! built qtimageformats; then
    log "qtimageformats (TIFF and WebP for the thumbnails)"
    # The plug-ins take the copies of libtiff and libwebp in the module's own source: the
    # static libraries above bring CMake packages that Qt 6.4's build cannot take in.
    src="$(unpack qt6-imageformats)"
    qt_cross "$src" -DFEATURE_tiff=ON -DFEATURE_webp=ON -DFEATURE_system_tiff=OFF \
        -DFEATURE_system_webp=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF -DINPUT_tiff=qt \
        -DINPUT_webp=qt -DCMAKE_DISABLE_FIND_PACKAGE_WebP=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON
    done_with qtimageformats
fi

if ! built licences; then
    # What Debian says of each package's licences, shipped with the programs.
    mkdir -p "$prefix/licences"
    for package in qt6-base qt6-imageformats libjpeg-turbo libpng1.6 tiff giflib libexif libwebp \
        sqlite3 qrencode lcms2 ffmpeg libxlsxwriter libde265 libheif; do
        version="$(cat "$sources/$package.version")"
        debian="$sources/${package}_${version#*:}.debian.tar.xz"
        if [ -f "$debian" ] && tar -xOf "$debian" debian/copyright >"$prefix/licences/$package.txt" 2>/dev/null; then
            continue
        fi
        # No Debian part to be had: the upstream licence files.
        tarball="$(upstream_tarball "$package")"
        tar -tf "$tarball" | grep -E '^[^/]+/(COPYING|LICENSE|LICENCE)[^/]*$' | while read -r file; do
            tar -xOf "$tarball" "$file"
        done >"$prefix/licences/$package.txt"
    done
    done_with licences
fi

log "all libraries are in $prefix"
