#!/usr/bin/env bash
# The browser build's loading figures: download size (gzip), first frame in headless Chromium with
# the CPU as it is and throttled 4x, and frames per second while playing. Builds the page first.
# Usage: scripts/web-bench.sh   env: BUILD_DIR (default build-web), RUNS (default 5)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${BUILD_DIR:-build-web}
bash scripts/deps.sh webtest
bash scripts/web.sh --build-only >/dev/null
(cd tests/web/browser && npm ci --no-audit --no-fund >/dev/null)
exec node tests/web/browser/bench.mjs "$build/web"
