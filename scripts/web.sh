#!/usr/bin/env bash
# Builds the browser version (WebAssembly + WebGL 2, with Debian's emscripten) in build-web/ and
# serves it: the page, its .js and .wasm, the web app manifest, icons and the service worker.
# Usage: scripts/web.sh [--host] [--port N] [--build-only]
#   --host        serve on the local network too, so a phone on the same network can play
#                 (only the built page's files are served, nothing else of this machine)
#   --port N      the port (default 8080)
#   --build-only  build, print where the page is, and stop
# env: BUILD_DIR (default build-web), CMAKE_ARGS
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

serve=(--port 8080)
build_only=0
while (($#)); do
  case "$1" in
    --host) serve+=(--host) ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a number, e.g. --port 8080" >&2; exit 2; }
      serve+=(--port "$2")
      shift
      ;;
    --build-only) build_only=1 ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (--host, --port N, --build-only)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh web

build=${BUILD_DIR:-build-web}
read -r -a extra <<<"${CMAKE_ARGS:-}"
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCOURIER_TESTS=OFF -DCOURIER_BENCH=OFF "${extra[@]}"
source scripts/jobs.sh
cmake --build "$build" -j "$jobs" --target courier

if [[ $build_only == 1 ]]; then
  echo "web.sh: the page is in $build/web/ (serve it with: python3 scripts/web-serve.py $build/web)"
  exit 0
fi
exec python3 scripts/web-serve.py "$build/web" "${serve[@]}"
