#!/usr/bin/env bash
# The browser build's code gives the native build's results: each scene's scripted runs, played by
# the WebAssembly runner under node (courier_node.js of the web build) and by the native runner,
# print byte-identical dumps and end with the same exit code; and the runs of tests/golden/hashes.txt
# end, in WebAssembly, on the stored hashes.
# Usage: tests/web/golden.sh NATIVE_BUILD_DIR WEB_BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
native=${1:?usage: golden.sh NATIVE_BUILD_DIR WEB_BUILD_DIR}/courier
wasm=${2:?usage: golden.sh NATIVE_BUILD_DIR WEB_BUILD_DIR}/courier_node.js
for f in "$native" "$wasm"; do
  [[ -f "$f" ]] || { echo "golden.sh: $f is missing; build it first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# scene | seed | script | extra seconds of play after it
runs=(
  "demo|7|tests/app/scripts/golden.txt|0"
  "courier|1|tests/scenes/scripts/courier_first_session.txt|0"
  "courier|5|tests/web/scripts/courier_twenty_minutes.txt|0"
  "courier|1|tests/golden/courier.txt|0"  # with the other rows of tests/golden/hashes.txt: the stored hashes
  "courier|3|tests/app/scripts/bad_line.txt|0"
  "demo|1|tests/app/scripts/click_once.txt|0"
  "walker|1|tests/walker/scripts/playthrough.txt|0"
  "runner|1|tests/runner/scripts/playthrough.txt|0"
  "runner|1|tests/runner/scripts/level_flow.txt|0"
)

failed=0
passed=0
for run in "${runs[@]}"; do
  IFS='|' read -r scene seed script seconds <<<"$run"
  args=(--headless --memory-prefs --scene "$scene" --seed "$seed" --script "$root/$script")
  [[ "$seconds" != 0 ]] && args+=(--seconds "$seconds")
  set +e
  "$native" "${args[@]}" >"$work/native.out" 2>/dev/null
  native_code=$?
  node "$wasm" "${args[@]}" >"$work/wasm.out" 2>/dev/null
  wasm_code=$?
  set -e
  name="$scene $(basename "$script")${seconds/#0/}"
  if [[ $native_code != "$wasm_code" ]] || ! cmp -s "$work/native.out" "$work/wasm.out"; then
    echo "FAIL $name: native exit $native_code, wasm exit $wasm_code; first difference:"
    diff <(tr ',' '\n' <"$work/native.out") <(tr ',' '\n' <"$work/wasm.out") | head -5 || true
    failed=$((failed + 1))
  else
    echo "ok   $name: $(wc -l <"$work/native.out") dumps, sha256 $(sha256sum "$work/native.out" | cut -c1-16), exit $native_code"
    passed=$((passed + 1))
  fi
done
# And the stored hashes themselves (tests/golden/hashes.txt): the wasm run's final dump, FNV-1a 64.
fnv() {
  python3 -c 'import sys
h = 0xcbf29ce484222325
for b in sys.stdin.buffer.read().splitlines()[-1]:
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
print("0x%016x" % h)'
}
while read -r scene seed script hash; do
  [[ -z "$scene" || "$scene" == \#* ]] && continue
  got=$(node "$wasm" --headless --memory-prefs --scene "$scene" --seed "$seed" --script "$root/$script" 2>/dev/null | fnv)
  if [[ "$got" == "$hash" ]]; then
    echo "ok   $scene stored hash $hash"
    passed=$((passed + 1))
  else
    echo "FAIL $scene: the wasm run's final dump hashes to $got, tests/golden/hashes.txt says $hash"
    failed=$((failed + 1))
  fi
done <"$root/tests/golden/hashes.txt"

echo "golden: $passed passed, $failed failed"
((failed == 0))
