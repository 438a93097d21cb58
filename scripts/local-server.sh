#!/usr/bin/env bash
# Starts and stops the local game server for the run command, autoplay and tests.
#
#   scripts/local-server.sh start    starts the server on a free loopback port and prints its URL
#   scripts/local-server.sh stop     stops the server that `start` started
#   scripts/local-server.sh operator ARGS...
#                                    runs an operator command of tilestack-server on the local
#                                    database: --list-withdrawals, --settle-withdrawal ID,
#                                    --reject-withdrawal ID, --simulate-deposit ADDRESS
#                                    --deposit-amount COINS --transfer-id ID
#   scripts/local-server.sh run CMD [ARGS...]
#                                    starts the server, runs CMD with "--settings FILE" appended,
#                                    and stops the server when CMD ends (also on Ctrl-C)
#
# Everything lives in $TILESTACK_DATA_DIR/local-server (default ~/.local/share/tilestack/...):
# the CA, certificate, secret, IV, picture-code key, identity key and the ready account's password
# (demo-password, for the account demo@tilestack.local) of scripts/local-setup.sh (made on the
# first start, reused afterwards), the database server.db (created on the first start), the server's log server.log,
# its process id server.pid, and client.toml: the client's settings for this server (base URL,
# CA bundle, secret, IV), owner-only like the secrets, so no secret is ever on a command line.
#
# The server seeds $TILESTACK_SEED_PLAYERS (default 6; 0 for none) demo players who pass a few levels
# each day, so that the home page of a fresh install has a ticker of recent passes.
#
# Withdrawals pending for $TILESTACK_AUTO_SETTLE seconds (default 120; 0 for never) are settled as
# paid by the server itself, in its pruning round (every minute).
#
# $TILESTACK_FIXED_PICTURE_CODE makes every picture code that text, for automated runs that
# register through the form (the server takes it only on loopback).
# $TILESTACK_SERVER_DB names another database file (autoplay uses a fresh one, since a level
# once passed cannot be played again). The server binary is $TILESTACK_SERVER_BIN, else ${TILESTACK_BUILD_DIR:-build}/server/tilestack-server.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
server_bin=${TILESTACK_SERVER_BIN:-${TILESTACK_BUILD_DIR:-$root/build}/server/tilestack-server}

die() {
  echo "local-server: $*" >&2
  exit 1
}

server_dir() {
  bash "$root/scripts/local-setup.sh"
}

# The pid of the running server started here, or nothing.
running_pid() {
  local dir=$1 pid
  [ -s "$dir/server.pid" ] || return 0
  pid=$(cat "$dir/server.pid")
  if [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
    grep -q tilestack-server "/proc/$pid/cmdline" 2>/dev/null; then
    echo "$pid"
  fi
}

start() {
  [ -x "$server_bin" ] || die "no server binary at $server_bin (build first)"
  local dir
  dir=$(server_dir)
  umask 077
  if [ -n "$(running_pid "$dir")" ]; then
    die "a local server is already running (pid $(cat "$dir/server.pid")); stop it with: scripts/local-server.sh stop"
  fi
  local db=${TILESTACK_SERVER_DB:-$dir/server.db}
  if [ ! -s "$db" ]; then
    "$server_bin" --init --db "$db" >/dev/null || die "could not create $db"
  fi
  : >"$dir/server.log"
  # The server's own process group, so a Ctrl-C in the terminal reaches it only through stop.
  # Automated runs may fix every picture code (the server takes that only on loopback).
  local fixed=()
  [ -z "${TILESTACK_FIXED_PICTURE_CODE:-}" ] || fixed=(--fixed-picture-code "$TILESTACK_FIXED_PICTURE_CODE")
  setsid "$server_bin" --db "$db" --listen 127.0.0.1:0 --cert "$dir/server.pem" \
    --key "$dir/server.key" --secret-file "$dir/secret" --iv-file "$dir/iv" --code-key-file "$dir/code-key" \
    --idp-key-file "$dir/idp-key.pem" --coin-key-file "$dir/coin-key" \
    --demo-password-file "$dir/demo-password" --auto-settle "${TILESTACK_AUTO_SETTLE:-120}" \
    --seed-players "${TILESTACK_SEED_PLAYERS:-6}" "${fixed[@]}" \
    </dev/null >"$dir/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/server.pid"
  local url="" tries=0
  while [ -z "$url" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$dir/server.pid"
      cat "$dir/server.log" >&2
      die "the server stopped before it listened"
    fi
    url=$(sed -n 's/^listening on \(https:\/\/[^ ]*\)$/\1/p' "$dir/server.log" | head -n 1)
    if [ -z "$url" ]; then
      tries=$((tries + 1))
      [ "$tries" -lt 200 ] || { stop_pid "$pid" "$dir"; die "the server did not listen within 20 s"; }
      sleep 0.1
    fi
  done
  local tmp="$dir/client.toml.tmp"
  {
    echo "# Written by scripts/local-server.sh for the server at $url."
    echo "[server]"
    echo "release_url = \"$url\""
    echo "debug_url = \"$url\""
    echo "ca_bundle = \"ca.pem\""
    echo "[signing]"
    echo "secret = \"$(cat "$dir/secret")\""
    echo "iv = \"$(cat "$dir/iv")\""
  } >"$tmp"
  mv "$tmp" "$dir/client.toml"
  echo "$url"
}

stop_pid() {
  local pid=$1 dir=$2
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

stop() {
  local dir pid
  dir=$(server_dir)
  pid=$(running_pid "$dir")
  if [ -n "$pid" ]; then stop_pid "$pid" "$dir"; else rm -f "$dir/server.pid"; fi
}

run() {
  [ $# -gt 0 ] || die "run needs a command"
  local url dir
  url=$(start)
  dir=$(server_dir)
  echo "local server: $url (log: $dir/server.log)"
  trap stop EXIT
  # The command runs in the background so that a Ctrl-C or a TERM reaches this script at once:
  # the command is asked to end (TERM), then the server stops.
  "$@" --settings "$dir/client.toml" &
  local child=$!
  trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 130' INT
  trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 143' TERM
  local status=0
  wait "$child" || status=$?
  return "$status"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
settings) echo "$(server_dir)/client.toml" ;;
run) shift; run "$@" ;;
operator) shift; "$server_bin" --db "${TILESTACK_SERVER_DB:-$(server_dir)/server.db}" "$@" ;;
*) die "usage: scripts/local-server.sh start | stop | settings | operator ARGS... | run CMD [ARGS...]" ;;
esac
