#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the root .clang-format.
#   scripts/format.sh           rewrites every file that differs
#   scripts/format.sh --check   changes nothing; lists what differs and fails when anything does
# The sources are the git checkout's tracked and new files (ignored ones, such as build trees,
# left out), or outside a checkout every .h/.hpp/.cpp/.cc below the root except build trees and
# hidden folders. $CLANG_FORMAT names another clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "format: $format not found (scripts/install-deps.sh installs it)" >&2; exit 2; }

mode=(-i)
case "${1:-}" in
  --check) mode=(--dry-run --Werror) ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc'
  else
    find . \( -name '.*' -o -name 'build*' \) -prune -o -type f \
      \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0
  fi
}

# Files listed but already deleted from the working tree are skipped.
list_sources | while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  xargs -0 -r -n 40 -P "${TILESTACK_JOBS:-2}" "$format" "${mode[@]}"
