#!/usr/bin/env bash
# Installs missing packages, configures, builds and runs every test through CTest; exits with ctest's status.
# Usage: scripts/test.sh [--window] [ctest args…]
#   env: BUILD_DIR (default build), CMAKE_ARGS, COURIER_WINDOW=1, JOBS (default: the cores, at most 16)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Window tests need GLFW and a virtual X server; only fetch those when asked.
group=core
if [[ "${1:-}" == "--window" ]]; then
  group=all
  shift
fi
if [[ "${COURIER_WINDOW:-0}" == "1" ]]; then
  group=all
fi
bash scripts/deps.sh "$group"

build=${BUILD_DIR:-build}
source scripts/jobs.sh
read -r -a extra <<<"${CMAKE_ARGS:-}"

# CMAKE_ARGS comes last so it can override the build type.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}"
cmake --build "$build" -j "$jobs"
exec ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
