#!/usr/bin/env bash
# Lays out the Windows programs with everything they load and writes the two packages:
#   BUILD/packages/cmcheck-<version>-windows-x64.zip   portable: data files beside the programs
#   BUILD/packages/cmcheck-<version>-setup.exe         installer (NSIS): data in %APPDATA%\cmcheck
#
#   scripts/windows/package.sh BUILD_DIR TOOLCHAIN_PREFIX
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
build="$(cd "$1" && pwd)"
prefix="$2"
bin="$build/bin"
objdump=x86_64-w64-mingw32-objdump

version="$(sed -n 's/^project(cmcheck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
stage="$build/stage/cmcheck"
rm -rf "$build/stage"
mkdir -p "$stage" "$build/packages"

# The programs, their pages, and the Qt plug-ins they use: the platform, the style, and the
# picture formats that the thumbnails and the quick look read through Qt.
cp "$bin/cmcheck.exe" "$bin/cmcheck-cli.exe" "$bin/cmcheck-quote.exe" "$stage/"
cp -r "$bin/pages" "$bin/translations" "$stage/"
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qgif.dll
    imageformats/qico.dll imageformats/qjpeg.dll imageformats/qtiff.dll imageformats/qwebp.dll)
for plugin in "${plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin" "$stage/$plugin"
done
# A copy without qt.conf looks for its plug-ins beside the Qt DLLs' prefix; this keeps them here.
printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$stage/qt.conf"
# The DLLs loaded at run time (HEIF, spreadsheets).
cp "$bin"/libheif*.dll "$bin"/*xlsxwriter*.dll "$stage/"

# Every DLL that something in the stage imports, found in the toolchain or the compiler's
# folders, until nothing is missing; the system's own DLLs are left to Windows.
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
search=("$prefix/bin" "$runtime" /usr/x86_64-w64-mingw32/lib)
while :; do
    added=0
    while read -r dll; do
        [ -f "$stage/$dll" ] && continue
        for dir in "${search[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$stage/"
                added=1
                break
            fi
        done
    done < <(find "$stage" -name '*.exe' -o -name '*.dll' | xargs -n 1 "$objdump" -p |
        sed -n 's/^\s*DLL Name: //p' | sort -u)
    [ "$added" = 0 ] && break
done

# The licences of cmcheck and of everything shipped with it.
mkdir -p "$stage/licences"
cp LICENSE "$stage/licences/cmcheck.txt"
cp "$prefix"/licences/*.txt "$stage/licences/"
for package in gcc-mingw-w64-base mingw-w64-common libz-mingw-w64-dev; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$stage/licences/$package.txt"
    fi
done
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe

zip_name="cmcheck-$version-windows-x64.zip"
rm -f "$build/packages/$zip_name"
(cd "$build/stage" && zip -qr -9 "$build/packages/$zip_name" cmcheck)
echo "package: $build/packages/$zip_name"

setup_name="cmcheck-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
    -DOUTFILE="$build/packages/$setup_name" -DICON="$root/src/app/windows/cmcheck.ico" \
    "$root/packaging/windows/cmcheck.nsi"
echo "package: $build/packages/$setup_name"
