#!/usr/bin/env bash
# The browser build's tests: builds the page and the WebAssembly tests in build-web/, runs the unit
# tests under node, compares each scene's scripted dumps with the native build's (tests/web/golden.sh),
# and plays the page as a phone in headless Chromium (tests/web/browser), keeping its screenshots in
# build-web/artifacts/. Exits non-zero when any of them fails.
# Usage: scripts/web-test.sh   env: BUILD_DIR (default build-web), NATIVE_BUILD_DIR (default build), CMAKE_ARGS
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/deps.sh webtest
build=${BUILD_DIR:-build-web}
native=${NATIVE_BUILD_DIR:-build}
read -r -a extra <<<"${CMAKE_ARGS:-}"

emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCOURIER_TESTS=ON -DCOURIER_BENCH=OFF "${extra[@]}"
source scripts/jobs.sh
cmake --build "$build" -j "$jobs"

echo "== unit tests in WebAssembly (node)"
ctest --test-dir "$build" --output-on-failure

echo "== the same dumps as the native build"
if [[ ! -x "$native/courier" ]]; then
  bash scripts/deps.sh core
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$native" -j "$jobs" --target courier
fi
bash tests/web/golden.sh "$native" "$build"

echo "== the page on a phone (headless Chromium)"
(cd tests/web/browser && npm ci --no-audit --no-fund)
COURIER_WEB_DIR="$root/$build/web" COURIER_ARTIFACTS="$root/$build/artifacts" \
  node --test --test-reporter=tap tests/web/browser/phone.test.mjs

echo "== download size (gzip -9 of each file the page loads)"
total=0
for f in "$build"/web/*; do
  size=$(gzip -9c "$f" | wc -c)
  total=$((total + size))
  printf '  %-24s %8d bytes\n' "$(basename "$f")" "$size"
done
echo "  total                    $total bytes ($((total / 1024)) KB; budget 450 KB)"
echo "screenshots: $build/artifacts/"
