#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang-14 under ASan+UBSan in build-fuzz/ and runs each for
# a bounded time from the seed corpus in fuzz/corpus/. A crash fails the run and leaves its input as
# build-fuzz/crash-*: add that file to fuzz/corpus/<target>/ so the tests replay it for good.
# Usage: scripts/fuzz.sh [SECONDS per target, default 60]. BUILD_DIR picks another build folder.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
build=${BUILD_DIR:-build-fuzz}

bash scripts/deps.sh core
bash scripts/deps.sh fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCOURIER_FUZZ=ON -DCOURIER_TESTS=OFF -DCOURIER_BENCH=OFF -DCOURIER_WINDOW=OFF >/dev/null
source scripts/jobs.sh
cmake --build "$build" --target fuzz_script fuzz_store -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
root=$PWD
# The store target writes a file per input: a memory-backed folder keeps that from being the bottleneck.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
# One target's run; its report goes to stdout (the caller keeps it), its status is the run's.
fuzz_one() {
  local target=$1 work log rc
  # New inputs go to a scratch folder; the corpus in the repository is only read.
  work=$(mktemp -d)
  log="$build/fuzz-$target.log"
  echo "fuzz: $target for $seconds s"
  set +e
  "$build/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  set -e
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "$log" || true
  echo "fuzz: $target: $(ls "$work" | wc -l) new inputs found"
  if [[ $rc -ne 0 ]]; then
    tail -40 "$log" >&2
    echo "fuzz: $target FOUND A CRASH (exit $rc); its input is in $build/ (add it to fuzz/corpus/$target/ once fixed)" >&2
  fi
  rm -rf "$work"
  return $rc
}

# Each target is one process on one core, so with two cores or more they run side by side: each
# still fuzzes for its full time, and the stage takes one target's time instead of the sum.
targets=(script store)
pids=()
status=0
if ((jobs >= 2)); then
  for target in "${targets[@]}"; do
    fuzz_one "$target" >"$build/fuzz-$target.report" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    rc=0
    wait "${pids[$i]}" || rc=$?
    cat "$build/fuzz-${targets[$i]}.report"
    if ((rc != 0)); then status=1; fi
  done
else
  for target in "${targets[@]}"; do
    fuzz_one "$target" || status=1
  done
fi
exit $status
