#!/usr/bin/env bash
# Installs the dependencies, builds the release preset and starts cmcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target cmcheck cmcheck-cli
exec ./build/release/src/app/cmcheck
