# What the Windows scripts share: the packages they need, the toolchain cache and Wine.
# Sourced, not run.

WINDOWS_PACKAGES=(
    # the cross compilers (gcc 12, posix threads) and zlib for them
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    # building the libraries from Debian's source packages: apt-get source, nasm for
    # libjpeg-turbo's SIMD code, tclsh for SQLite's single-file source, autotools for libexif
    dpkg-dev nasm tcl autoconf automake libtool autopoint gettext
    # running and packaging: Wine 8, NSIS, zip
    wine64 nsis zip unzip locales
    # a CJK font that Wine maps for the window's font
    fonts-wqy-zenhei
)

windows_install_packages() {
    local missing=() p sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for p in "${WINDOWS_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "build-windows: installing ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    # Wine takes its Windows locale (and so the code page, 936) from the Unix one, which must
    # exist.
    if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
        echo "build-windows: generating the locale zh_CN.UTF-8"
        $sudo sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
        $sudo locale-gen >/dev/null
    fi
}

# apt-get source needs deb-src entries; adds them for the machine's own suites when none exists.
windows_add_deb_src() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    echo "build-windows: adding deb-src entries for the machine's Debian suites"
    local file=/etc/apt/sources.list.d/cmcheck-deb-src.sources
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        # deb822 files: the same entries, for sources
        sed -n 's/^Types: deb$/Types: deb-src/p; /^URIs:/p; /^Suites:/p; /^Components:/p; /^Signed-By:/p; /^$/p' \
            /etc/apt/sources.list.d/*.sources | $sudo tee "$file" >/dev/null
    else
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/cmcheck-deb-src.list >/dev/null
    fi
    $sudo apt-get update -q
}

WINDOWS_SOURCE_PACKAGES=(qt6-base qt6-imageformats libjpeg-turbo libpng1.6 tiff giflib libexif libwebp
    sqlite3 qrencode lcms2 ffmpeg libxlsxwriter libde265 libheif googletest)

# True when the package's upstream tarball (all that scripts/windows/toolchain.sh unpacks) came
# down whole, checked against the .dsc's SHA-256: a mirror may serve it and the .dsc while
# missing the small Debian packaging tarball beside them.
windows_upstream_verified() {
    local sources="$1" package="$2" version="$3" upstream dsc line sum name
    upstream="${version#*:}"
    upstream="${upstream%-*}"
    dsc="$sources/${package}_${version#*:}.dsc"
    [ -f "$dsc" ] || return 1
    line="$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | grep -E " ${package}_${upstream}\.orig\.tar\.[a-z0-9]+\$" | head -n 1)"
    [ -n "$line" ] || return 1
    read -r sum _ name <<<"$line"
    [ -f "$sources/$name" ] && [ "$(sha256sum "$sources/$name" | cut -d' ' -f1)" = "$sum" ] || return 1
    echo "build-windows: $package $version: the Debian packaging tarball is not served; its checked upstream tarball is used"
}

# Downloads each source package once into the cache's sources/ and records its version there.
# The newest version that the mirror serves wins: a security update can be listed before its
# files are served.
windows_fetch_sources() {
    local sources package version
    sources="$(windows_cache_root)/sources"
    mkdir -p "$sources"
    for package in "${WINDOWS_SOURCE_PACKAGES[@]}"; do
        [ -f "$sources/$package.version" ] && continue
        for version in $(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }'); do
            if (cd "$sources" && apt-get source --download-only -q "$package=$version" >/dev/null 2>&1) ||
                windows_upstream_verified "$sources" "$package" "$version"; then
                echo "$version" >"$sources/$package.version"
                break
            fi
        done
        if [ ! -f "$sources/$package.version" ]; then
            echo "build-windows: cannot download the source package $package" >&2
            return 1
        fi
    done
}

windows_cache_root() {
    local cache="${CMCHECK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cmcheck-windows}"
    mkdir -p "$cache"
    echo "$cache"
}

# The toolchain's name: what builds it (the script, the toolchain file, the compiler) and the
# source versions it is built from (recorded by windows_fetch_sources).
windows_toolchain_key() {
    local cache package versions=""
    cache="$(windows_cache_root)"
    for package in "${WINDOWS_SOURCE_PACKAGES[@]}"; do
        if [ -f "$cache/sources/$package.version" ]; then
            versions+="$package=$(cat "$cache/sources/$package.version");"
        else
            versions+="$package=?;"
        fi
    done
    {
        cat scripts/windows/toolchain.sh cmake/mingw-w64-x86_64.cmake
        x86_64-w64-mingw32-g++-posix --version | head -n 1
        echo "$versions"
    } | sha256sum | cut -c1-16
}

WINE="${WINE:-/usr/lib/wine/wine64}"

# A Wine prefix set up as a Chinese Windows (code page 936), without the Mono and Gecko
# installers' dialogs.
windows_wine_prefix() {
    export WINEPREFIX="$1"
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LANG=zh_CN.UTF-8
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        "$WINE" wineboot --init >/dev/null 2>&1 || true
        /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    fi
    # Qt's offscreen platform (the tests') reads fonts from one folder, QT_QPA_FONTDIR: the same
    # fonts as the Linux tests, linked there. Wine passes no QT_ variable of the Unix
    # environment on, but WINEQT_ as QT_.
    local fonts="$WINEPREFIX/offscreen-fonts"
    if [ ! -d "$fonts" ]; then
        mkdir -p "$fonts"
        if [ -f /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc ]; then
            ln -sf /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "$fonts/wqy-zenhei.ttc"
        fi
        if [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
            ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/DejaVuSans.ttf"
        fi
    fi
    export WINEQT_QPA_FONTDIR
    WINEQT_QPA_FONTDIR="$(winepath_of "$fonts")"
    # One server for the many short programs of a test run, rather than one each. The first
    # program of a server starts Wine's own services, which keep its output open as long as
    # they run: a test's pipe would then never close, and ctest or the test listing would wait
    # for it. So a server started here starts them at once, writing nowhere. wineserver says
    # itself whether it started (0) or found one running for the prefix (2): where its socket
    # lies differs between Wine builds (Debian's is in a folder of /tmp named in the prefix's
    # file "wineserver"), and a wrong guess ran a cmd.exe before every program.
    if /usr/lib/wine/wineserver64 -p300 >/dev/null 2>&1; then
        "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
    fi
}

# A Unix path as Wine's drive Z: shows it.
winepath_of() {
    local path="$1"
    echo "Z:${path//\//\\}"
}
