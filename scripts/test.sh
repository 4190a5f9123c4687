#!/usr/bin/env bash
# Installs the dependencies, builds with the ci preset and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --workflow --preset ci
