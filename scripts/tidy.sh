#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every file of src/ in a build's
# compile_commands.json, two at a time; any finding fails the run.
#   scripts/tidy.sh [BUILD_DIR]   (default build/dev; build it first, so that the files the
#                                  build generates, such as moc's, are there to be read)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/dev}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json: configure that build first" >&2
    exit 2
fi

# The sources of src/ as the build compiles them (moc output and other generated files stay out).
files=$(python3 - "$build/compile_commands.json" "$PWD/src/" <<'PY'
import json, os, sys
src = sys.argv[2]
names = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}
print("\n".join(sorted(n for n in names if n.startswith(src))))
PY
)

echo "tidy: $(echo "$files" | wc -l) files of src/"
echo "$files" | xargs -P 2 -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    --extra-arg=-Wno-unknown-warning-option
