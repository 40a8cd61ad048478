#!/usr/bin/env bash
# Installs missing packages, builds the runner and starts it; arguments go straight to `courier`.
# Usage: scripts/play.sh [courier args…]   env: BUILD_DIR (default build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Becomes "all" once the runner opens a window.
bash scripts/deps.sh core

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target courier
exec "$build/courier" "$@"
