#!/usr/bin/env bash
# Remakes the README's pictures from the build: the courier game by day and at night on a phone's
# 720x1280 screen, and by day in a 1280x720 desktop window (the portrait game between bars). Each
# is the runner's --screenshot of a scripted start (docs/screenshots/day.txt, night.txt) with a
# store in memory, drawn on a virtual display (xvfb-run); play.sh installs what is missing and
# builds first. The pictures go to docs/screenshots/.
# Usage: scripts/pictures.sh   env: BUILD_DIR (default build), JOBS (as play.sh)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/deps.sh all

# shot SIZE SCRIPT SECONDS PICTURE
shot() {
  xvfb-run -a bash scripts/play.sh --scene courier --memory-prefs --script "docs/screenshots/$2" --seconds "$3" \
    --size "$1" --screenshot "docs/screenshots/$4"
  echo "pictures.sh: docs/screenshots/$4 ($1, $2)"
}
shot 720x1280 day.txt 12 courier-day.png
shot 720x1280 night.txt 31 courier-night.png
shot 1280x720 day.txt 12 courier-desktop.png
