#!/usr/bin/env bash
# Builds cmcheck for 64-bit Windows on Debian 12 and proves it under Wine:
#   1. installs what it needs with apt-get (MinGW-w64, Wine, NSIS, a CJK font, ...);
#   2. cross-builds the libraries from Debian's source packages into a cache folder named by
#      a hash of scripts/windows/toolchain.sh, the toolchain file and the source versions
#      (skipped when that folder is complete: the first build takes over an hour here);
#   3. builds the three programs and the test suite with the preset "windows";
#   4. runs the whole suite under Wine;
#   5. writes the portable zip and the installer into build/windows/packages/ and tries both
#      in a fresh Wine prefix.
# A second run rebuilds only what changed.
#
#   scripts/build-windows.sh [--toolchain-only | --cached-only] [--no-tests] [--no-packages]
#
# --cached-only does nothing (and exits 0) when the toolchain is not built yet: CI uses it so
# that a run never starts the long toolchain build. CMCHECK_WINDOWS_CACHE moves the cache
# (default ~/.cache/cmcheck-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

toolchain_only=0
cached_only=0
run_tests=1
make_packages=1
for arg in "$@"; do
    case "$arg" in
    --toolchain-only) toolchain_only=1 ;;
    --cached-only) cached_only=1 ;;
    --no-tests) run_tests=0 ;;
    --no-packages) make_packages=0 ;;
    *)
        echo "usage: $0 [--toolchain-only | --cached-only] [--no-tests] [--no-packages]" >&2
        exit 2
        ;;
    esac
done

step() { echo "== build-windows: $* ($(date -u +%H:%M:%S))"; }
# shellcheck source=scripts/windows/common.sh
source "$root/scripts/windows/common.sh"

step "packages"
./scripts/install-deps.sh
cache="$(windows_cache_root)"
if [ "$cached_only" = 1 ]; then
    # Only a toolchain that is already built: nothing is fetched or installed for one that is not.
    prefix="$cache/toolchain-$(windows_toolchain_key)"
    if [ ! -f "$prefix/.complete" ]; then
        echo "build-windows: no Windows toolchain built yet ($prefix); run scripts/build-windows.sh once"
        exit 0
    fi
    windows_install_packages
else
    windows_install_packages
    windows_add_deb_src
    windows_fetch_sources
    key="$(windows_toolchain_key)"
    prefix="$cache/toolchain-$key"
    if [ ! -f "$prefix/.complete" ]; then
        step "toolchain into $prefix"
        ./scripts/windows/toolchain.sh "$prefix" "$cache/sources" "$cache/work-$key"
        touch "$prefix/.complete"
        rm -rf "$cache/work-$key"
    fi
fi
ln -sfn "$(basename "$prefix")" "$cache/current"
[ "$toolchain_only" = 1 ] && exit 0

export CMCHECK_WINDOWS_PREFIX="$prefix"
step "build: windows preset"
# A build configured against another toolchain (its hash changed) keeps that toolchain's paths
# in its cache: configure it anew, keeping the Wine prefix.
if [ -f build/windows/CMakeCache.txt ] &&
    grep -o "$cache/toolchain-[0-9a-f]*" build/windows/CMakeCache.txt | grep -qvxF "$prefix"; then
    rm -rf build/windows/CMakeCache.txt build/windows/CMakeFiles
fi
# The tests are listed through Wine while they build: its prefix first. wine-run.log names the
# programs that scripts/windows/wine-run.sh ran twice this time (Wine failed their start-up).
windows_wine_prefix "$root/build/windows/wine"
rm -f build/windows/wine-run.log
cmake --preset windows
cmake --build --preset windows

if [ "$run_tests" = 1 ]; then
    step "test suite under Wine"
    suite=0
    ctest --preset windows || suite=$?
    if [ -s build/windows/wine-run.log ]; then
        echo "build-windows: run twice, Wine having failed to map their shared user data page:"
        cat build/windows/wine-run.log
    fi
    [ "$suite" = 0 ] || exit "$suite"
fi

if [ "$make_packages" = 1 ]; then
    step "packages"
    ./scripts/windows/package.sh "$root/build/windows" "$prefix"
    if [ "$run_tests" = 1 ]; then
        step "packages under Wine"
        ./scripts/windows/test-packages.sh "$root/build/windows/packages"
    fi
fi
step "done"
