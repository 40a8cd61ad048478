# Sourced by the build scripts: sets `jobs`, how many compilers and tests run at once. JOBS when
# it is set (a whole number from 1), else the core count capped at 16: beyond that a build gains
# little and a shared machine loses a lot.
if [[ -n "${JOBS:-}" ]]; then
  [[ "$JOBS" =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a whole number from 1, not '$JOBS'" >&2; exit 2; }
  jobs=$JOBS
else
  jobs=$(nproc)
  if ((jobs > 16)); then jobs=16; fi
fi
