#!/usr/bin/env bash
# Compiles every file of src/ for Windows with Debian's MinGW-w64, without linking: the
# Windows build's platform files included, the POSIX ones left out. It needs no Windows
# toolchain: each file gets the flags of a Linux build (its compile_commands.json) with the
# Linux Qt headers, which describe Windows as well when the compiler says _WIN32, and a copy
# of the picture libraries' headers (so that no other header of /usr/include is seen).
#
#   scripts/windows/compile-check.sh [LINUX_BUILD_DIR]   (default build/ci)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/ci}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "compile-check: no $build/compile_commands.json: configure that build first" >&2
    exit 2
fi

kit="$(mktemp -d)"
trap 'rm -rf "$kit"' EXIT
# The picture, data and spreadsheet libraries' own headers, and nothing else of /usr/include.
for package in libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev libexif-dev libwebp-dev \
    liblcms2-dev libswscale-dev libavutil-dev \
    libheif-dev libqrencode-dev libxlsxwriter-dev libsqlite3-dev; do
    dpkg -L "$package" | grep -E '^/usr/include/.*\.h$' | while read -r header; do
        relative="${header#/usr/include/}"
        relative="${relative#x86_64-linux-gnu/}"
        mkdir -p "$kit/$(dirname "$relative")"
        cp "$header" "$kit/$relative"
    done
done

python3 - "$build/compile_commands.json" "$PWD" "$kit" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

commands, root, kit = sys.argv[1], sys.argv[2], sys.argv[3]
src = os.path.join(root, "src") + "/"
entries = {}
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(src) and path.endswith(".cpp"):
        entries[path] = entry

def flags_of(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    kept, skip = [], False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in ("-o", "-c"):
            skip = word == "-o"
            continue
        if word == entry["file"] or word.endswith(".cpp"):
            continue
        # Linux-only choices of the build: position-independent code, the session bus,
        # sanitizers.
        if word in ("-fPIC", "-DCMCHECK_REVEAL_OVER_DBUS") or word.startswith("-fsanitize"):
            continue
        kept.append(word)
    return kept

# Every Windows platform file takes the flags of its POSIX twin.
jobs = []
for path, entry in sorted(entries.items()):
    if path.endswith("_posix.cpp"):
        twin = path[: -len("_posix.cpp")] + "_win.cpp"
        if os.path.exists(twin):
            jobs.append((twin, entry))
        continue
    jobs.append((path, entry))

def compile_one(job):
    path, entry = job
    command = ["x86_64-w64-mingw32-g++-posix", *flags_of(entry), "-isystem", kit,
               "-fsyntax-only", path]
    run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    return path, run.returncode, run.stdout + run.stderr

failed = 0
with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
    for path, code, output in pool.map(compile_one, jobs):
        if code != 0:
            failed += 1
            print(f"compile-check: {os.path.relpath(path, root)} does not compile for Windows")
            print(output)
print(f"compile-check: {len(jobs) - failed} of {len(jobs)} files of src/ compile for Windows")
sys.exit(1 if failed else 0)
PY
