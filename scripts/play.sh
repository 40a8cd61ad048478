#!/usr/bin/env bash
# Installs missing packages, builds the runner and starts the game in a window; arguments go
# straight to `courier` (e.g. --scene demo, --headless). Without a display it says what to do.
# Usage: scripts/play.sh [courier args…]   env: BUILD_DIR (default build), JOBS (default: the cores, at most 16)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh all

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
source scripts/jobs.sh
cmake --build "$build" -j "$jobs" --target courier

headless=0
for arg in "$@"; do
  case "$arg" in
    --headless | --screenshot | --screenshot=* | --help | -h | --list-scenes) headless=1 ;;
  esac
done
if [[ $headless == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "play.sh: there is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open." >&2
  echo "  Play without a window:   scripts/play.sh --headless --script FILE   (see docs/runner.md)" >&2
  echo "  Or on a virtual display: xvfb-run -a $build/courier --seconds 10" >&2
  exit 1
fi
exec "$build/courier" "$@"
