#!/usr/bin/env bash
# Builds everything and runs every test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
build=${TILESTACK_BUILD_DIR:-build}
cd "$build"
ctest --output-on-failure --parallel "${TILESTACK_JOBS:-$(nproc)}" --timeout 600 "$@"
