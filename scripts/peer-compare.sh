#!/usr/bin/env bash
# Side-by-side cost of one frame: our late-game courier scene (bench/CourierBench.cpp) against a peer engine
# running a scene of that kind (a Godot 3 project with its own RESULT line). Runs them in turn, so both see the
# same load, and prints each pair and the median ratio peer/ours.
# Usage: scripts/peer-compare.sh [RUNS]   env: BENCH (our courier_bench), PEER_BENCH (the peer's folder, with project/),
#        PEER=runner|server (the peer's release runtime under Xvfb, or its headless debug server), PEER_FRAMES,
#        WHAT=frame|hour (one frame, or an hour of game time: ours run in full, the peer's frame times 216,000)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
bench=${BENCH:-$root/build/courier_bench}
peer_dir=${PEER_BENCH:-$root/../shared/peer-bench}
peer=${PEER:-runner}
frames=${PEER_FRAMES:-3000}
what=${WHAT:-frame}
[[ "$what" == frame || "$what" == hour ]] || { echo "peer-compare: WHAT must be frame or hour, not $what" >&2; exit 2; }

[[ -x "$bench" ]] || { echo "peer-compare: no $bench; build with -DCOURIER_BENCH=ON or set BENCH" >&2; exit 2; }
[[ -d "$peer_dir/project" ]] || { echo "peer-compare: no peer project in $peer_dir; set PEER_BENCH" >&2; exit 2; }
case "$peer" in
  runner) command -v godot3-runner >/dev/null && command -v xvfb-run >/dev/null ||
            { echo "peer-compare: needs godot3-runner and xvfb (apt-get install godot3-runner xvfb)" >&2; exit 2; } ;;
  server) command -v godot3-server >/dev/null || { echo "peer-compare: needs godot3-server" >&2; exit 2; } ;;
  *) echo "peer-compare: PEER must be runner or server, not $peer" >&2; exit 2 ;;
esac

# The peer's folder may be read-only: it runs from a copy.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$peer_dir/project" "$work/"

peer_frame() {
  local cmd
  if [[ "$peer" == runner ]]; then
    cmd=(xvfb-run -a godot3-runner --path "$work/project" --fixed-fps 60 --audio-driver Dummy --resolution 320x240
         --disable-render-loop)
  else
    cmd=(godot3-server --path "$work/project" --fixed-fps 60 --audio-driver Dummy)
  fi
  BENCH_FRAMES=$frames BENCH_SCALE=1 timeout 300 "${cmd[@]}" 2>&1 | sed -n 's/^RESULT //p' |
    python3 -c 'import sys, json; print(json.load(sys.stdin)["mean_frame_us"])'
}

our_frame() {
  "$bench" --benchmark_filter='^BM_CourierLateGameFrame$' --benchmark_min_time=2 --benchmark_format=json 2>/dev/null |
    python3 -c 'import sys, json; b = json.load(sys.stdin)["benchmarks"][0]; print(b["cpu_time"])'
}

# Seconds for an hour of game time.
our_hour() {
  "$bench" --benchmark_filter='^BM_CourierHourOfGameTime' --benchmark_format=json 2>/dev/null |
    python3 -c 'import sys, json; b = json.load(sys.stdin)["benchmarks"][0]; print(b["cpu_time"])'
}

ratios=()
if [[ "$what" == frame ]]; then
  echo "run  peer-us  ours-us  ratio   (peer: $peer, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
else
  echo "run  peer-s   ours-s   ratio   (an hour of game time; peer: $peer frame x 216000, $(nproc) cores)"
fi
for r in $(seq "$runs"); do
  p=$(peer_frame)
  if [[ "$what" == frame ]]; then
    o=$(our_frame)
  else
    p=$(python3 -c "print($p * 216000 / 1e6)")
    o=$(our_hour)
  fi
  ratio=$(python3 -c "print(f'{$p / $o:.1f}')")
  ratios+=("$ratio")
  printf '%3d  %7.1f  %7.2f  %5sx\n' "$r" "$p" "$o" "$ratio"
done
python3 -c "import statistics, sys; print('median ratio: %.1fx' % statistics.median(float(x) for x in sys.argv[1:]))" "${ratios[@]}"
