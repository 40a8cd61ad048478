#!/usr/bin/env bash
# Formats the tree's C++ files (those git knows: *.cpp, *.h, *.inl) with clang-format-14 in the
# house style of .clang-format. With --check nothing is changed: it names each file that is not
# formatted and exits 1 if there is one (a few seconds, for CI).
# Usage: scripts/format.sh [--check]   env: JOBS (default: the cores, at most 16)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *)
    echo "usage: scripts/format.sh [--check]  (unknown argument '$1')" >&2
    exit 2
    ;;
esac

# Only Debian's clang-format 14: another version lays out some lines differently, and the tree
# would flip between them.
bash scripts/deps.sh format
source scripts/jobs.sh

# Files deleted in the work tree but not yet in the index are skipped.
list_files() {
  git ls-files -z -- '*.cpp' '*.h' '*.inl' | while IFS= read -r -d '' f; do
    [[ -f "$f" ]] && printf '%s\0' "$f"
  done
}

if ((check == 0)); then
  list_files | xargs -0 -r -n 16 -P "$jobs" clang-format-14 -i --style=file
  exit 0
fi

# Each file's formatted text against the file itself; the names of those that differ.
unformatted=$(list_files | xargs -0 -r -n 16 -P "$jobs" sh -c \
  'for f; do clang-format-14 --style=file "$f" | cmp -s - "$f" || printf "%s\n" "$f"; done' sh | sort)
if [[ -n "$unformatted" ]]; then
  echo "not formatted with clang-format-14 (run scripts/format.sh to fix):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "all C++ files are formatted"
