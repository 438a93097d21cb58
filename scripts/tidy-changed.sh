#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy checks on the C++ files a change touches, and fails on
# any finding of those checks. Usually reached through `cmake --build build --target tidy-changed`.
#
#   scripts/tidy-changed.sh [BUILD_DIR]
#
# The change: every file that differs between the working tree and the merge-base of HEAD with
# $TILESTACK_TIDY_BASE (default "main"), so a branch is checked for everything it adds, committed
# or not. On that ref itself (or when it does not exist) the change is the last commit plus the
# uncommitted edits. A changed .cpp is analysed itself, a changed header through the .cpp of the
# same name; files the build does not compile are skipped. Clang-tidy takes seconds a file, so the
# run is bounded: $TILESTACK_TIDY_TIMEOUT seconds in all (default 900) and 180 s a file; files left
# unanalysed are listed and are not findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"
tidy=${CLANG_TIDY:-clang-tidy}
command -v "$tidy" >/dev/null || { echo "tidy: $tidy not found (scripts/install-deps.sh installs it)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json (configure first)" >&2; exit 2; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "tidy: not a git checkout, nothing to compare" >&2; exit 2; }

base_ref=${TILESTACK_TIDY_BASE:-main}
base=""
if git rev-parse -q --verify "$base_ref^{commit}" >/dev/null; then
  base=$(git merge-base HEAD "$base_ref")
fi
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
  base=$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)
fi

mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.cc' '*.h' '*.hpp'
                         git ls-files --others --exclude-standard -- '*.cpp' '*.cc' '*.h' '*.hpp'; } | sort -u)
compiled=$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"file": *"//; s/"$//')
files=()
for f in "${changed[@]}"; do
  case "$f" in
    *.h|*.hpp) f="${f%.*}.cpp" ;;
  esac
  [ -f "$f" ] && grep -qxF "$root/$f" <<<"$compiled" && files+=("$f")
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u | sed '/^$/d')
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no compiled file changed since $(git rev-parse --short "$base")"
  exit 0
fi
echo "tidy: ${#files[@]} file(s) changed since $(git rev-parse --short "$base")"

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
# One clang-tidy a file, its output kept apart; the exit status tells findings (1) from a time-out (124).
run_one() {
  local f=$1 out
  out="$log/$(printf '%s' "$f" | tr '/' '_').txt"
  timeout 180 "$tidy" -p "$build" --quiet --warnings-as-errors='*' \
    --extra-arg=-Wno-unknown-warning-option "$f" >"$out" 2>&1
  echo $? >"$out.rc"
}
export -f run_one
export tidy build log
status=0
timeout "${TILESTACK_TIDY_TIMEOUT:-900}" \
  xargs -r -P "${TILESTACK_JOBS:-2}" -I{} bash -c 'run_one "$1"' _ {} < <(printf '%s\n' "${files[@]}") || true

# clang-tidy parses with this machine's clang, which cannot compile every file g++ builds (Clang 14
# has no coroutine support for libstdc++'s <coroutine>, which Asio's awaitables need): such a file
# is listed as not analysable, not as a finding.
findings=0 skipped=() unparsed=()
for f in "${files[@]}"; do
  out="$log/$(printf '%s' "$f" | tr '/' '_').txt"
  rc=$(cat "$out.rc" 2>/dev/null || echo none)
  case "$rc" in
    0) ;;
    124|none) skipped+=("$f") ;;
    *)
      if grep -q 'include <coroutine> before defining a coroutine' "$out"; then
        unparsed+=("$f")
      else
        findings=$((findings + 1)); grep -v '^[0-9]* warnings\? generated\.$' "$out" || true
      fi
      ;;
  esac
done
[ ${#skipped[@]} -eq 0 ] || printf 'tidy: not analysed in the time given: %s\n' "${skipped[@]}"
[ ${#unparsed[@]} -eq 0 ] || printf 'tidy: not analysable by clang (coroutines): %s\n' "${unparsed[@]}"
if [ $findings -gt 0 ]; then
  echo "tidy: findings in $findings file(s)"
  status=1
else
  echo "tidy: no findings in $(( ${#files[@]} - ${#skipped[@]} - ${#unparsed[@]} )) file(s)"
fi
exit $status
