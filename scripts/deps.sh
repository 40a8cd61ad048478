#!/usr/bin/env bash
# The one list of Debian packages Courier Fleet needs; installs whichever are missing.
# Usage: scripts/deps.sh [core|window|fuzz|format|all|web|webtest]   (default core). Does nothing, offline, when
# all are present.
set -euo pipefail

# Compiler, build tools and the libraries the build and the tests link against.
core=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libglm-dev
  libsqlite3-dev
  nlohmann-json3-dev
  libgtest-dev
  libbenchmark-dev
)

# The window front end: GLFW with the GL ES 3 headers, stb (font baking, PNG writing), a font
# to draw labels with, Mesa's GL drivers (software GL where there is no GPU), a virtual X
# server so the window tests and screenshots run on machines without a display, and OpenAL Soft
# for the sound (its file output lets the sound test run without a sound card).
window=(
  libglfw3-dev
  libgles-dev
  libegl-dev
  libstb-dev
  fonts-dejavu-core
  libgl1-mesa-dri
  libglx-mesa0
  libegl-mesa0
  xvfb
  xauth
  libopenal-dev
)

# The browser build (scripts/web.sh): Debian's emscripten (with its node modules), the header-only
# libraries and GoogleTest's sources it compiles itself, the font and fonttools to subset it.
web=(
  cmake
  ninja-build
  emscripten
  node-acorn
  python3
  python3-fonttools
  fonts-dejavu-core
  libglm-dev
  nlohmann-json3-dev
  libstb-dev
  libgtest-dev
)

# The browser test (tests/web/): Chromium, driven by playwright-core from npm. npm comes with the
# machine's Node.js where that is not Debian's; otherwise Debian's npm brings it.
webtest=(chromium)
if ! command -v npm >/dev/null 2>&1; then
  webtest+=(npm)
fi

# The fuzz targets (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes.
fuzz=(
  clang-14
  libclang-rt-14-dev
)

# The formatter (scripts/format.sh): the one clang-format version the tree is laid out with.
format=(clang-format-14)

group=${1:-core}
case "$group" in
  core) wanted=("${core[@]}") ;;
  window) wanted=("${window[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  format) wanted=("${format[@]}") ;;
  all) wanted=("${core[@]}" "${window[@]}" "${fuzz[@]}") ;;
  web) wanted=("${web[@]}") ;;
  webtest) wanted=("${web[@]}" "${webtest[@]}") ;;
  *)
    echo "usage: $0 [core|window|fuzz|format|all|web|webtest]  (unknown group '$group')" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  # "install ok installed" or "hold ok installed"; anything else (absent, removed with
  # config left, half-installed) needs an install.
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != *" installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ "$(id -u)" -eq 0 ]]; then
  echo "deps.sh: installing missing Debian packages: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Courier Fleet needs these Debian packages ($group group); install them and run again:" >&2
  echo "sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
