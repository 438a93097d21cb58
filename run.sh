#!/usr/bin/env bash
# Builds the game, starts the local game server and plays against it.
#
#   ./run.sh [GAME OPTIONS...]     e.g. ./run.sh --size 540x1170
#
# The server runs on a free loopback port with the secrets and database of the data folder
# (made on the first run, reused afterwards; see scripts/local-server.sh) and stops when the
# game ends. The game starts as a player meets it: the splash, then logging in or registering.
# The server keeps a ready account for trying the game at once; its name and password are
# printed here. Without a display the headless autoplay runs instead (on a local server and a
# database of its own, as that ready account), writing its screenshots to $TILESTACK_SCREENSHOTS
# (default build/autoplay).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
build=${TILESTACK_BUILD_DIR:-build}
export TILESTACK_BUILD_DIR=$build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots=${TILESTACK_SCREENSHOTS:-$build/autoplay}
  mkdir -p "$shots"
  echo "no display: running the headless autoplay instead; screenshots in $shots"
  # Autoplay starts its own local server with a fresh database (a level once passed cannot be
  # played again) and logs in through the login form.
  exec "$build/app/tilestack" --headless --autoplay --levels 3 --screenshots "$shots" "$@"
fi
dir=$(bash scripts/local-setup.sh)
echo "ready account: demo@tilestack.local, password $(cat "$dir/demo-password") (or register a new one)"
exec bash scripts/local-server.sh run "$build/app/tilestack" "$@"
