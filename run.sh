#!/usr/bin/env bash
# Builds the game, starts the local game server and plays against it.
#
#   ./run.sh [GAME OPTIONS...]     e.g. ./run.sh --play-level 1
#
# The server runs on a free loopback port with the secrets and database of the data folder
# (made on the first run, reused afterwards; see scripts/local-server.sh) and stops when the
# game ends. Without a display the headless autoplay runs instead, writing its screenshots to
# $TILESTACK_SCREENSHOTS (default build/autoplay).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
build=${TILESTACK_BUILD_DIR:-build}
export TILESTACK_BUILD_DIR=$build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots=${TILESTACK_SCREENSHOTS:-$build/autoplay}
  mkdir -p "$shots"
  echo "no display: running the headless autoplay instead; screenshots in $shots"
  # Levels once passed cannot be played again: the autoplay gets a fresh database each time.
  export TILESTACK_SERVER_DB=$shots/server.db
  rm -f "$TILESTACK_SERVER_DB"
  exec bash scripts/local-server.sh run "$build/app/tilestack" --headless --autoplay --levels 3 --screenshots "$shots" "$@"
fi
# Until the login pages land, a plain run logs in the local server's demo account.
[ $# -gt 0 ] || set -- --demo-login
exec bash scripts/local-server.sh run "$build/app/tilestack" "$@"
