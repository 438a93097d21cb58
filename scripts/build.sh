#!/usr/bin/env bash
# Configures and builds the project into build/ (or $TILESTACK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TILESTACK_BUILD_DIR:-build}
jobs=${TILESTACK_JOBS:-$(nproc)}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$jobs"
