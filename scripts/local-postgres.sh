#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests, benchmarks and trying the server on PostgreSQL: made
# by initdb in a fresh temporary folder, reachable only through a Unix socket inside that folder
# (no TCP port, no system service), removed again when stopped.
#
#   scripts/local-postgres.sh start     starts a cluster and prints its connection URI; the
#                                       cluster stays until `stop`
#   scripts/local-postgres.sh stop      stops the cluster that `start` started and removes it
#   scripts/local-postgres.sh uri       prints the URI of the cluster that `start` started
#   scripts/local-postgres.sh run CMD [ARGS...]
#                                       starts a cluster of its own, runs CMD with the URI in
#                                       $TILESTACK_PG_URI (and PGHOST, PGUSER, PGDATABASE set for
#                                       psql), then stops and removes the cluster, also when CMD
#                                       fails or on Ctrl-C; exits with CMD's status; the cluster's
#                                       folder is in $TILESTACK_PG_DIR
#   scripts/local-postgres.sh halt DIR  stops the cluster in folder DIR at once, as a crash or a
#                                       lost database host would, keeping its data
#   scripts/local-postgres.sh resume DIR
#                                       starts the halted cluster in DIR again (same socket, same
#                                       data, after crash recovery)
#
# `run` needs no shared state, so several runs may go on at once. `start` keeps the folder's name
# in $TILESTACK_DATA_DIR/local-postgres/cluster (default ~/.local/share/tilestack/...).
#
# The database is "tilestack", owned by the cluster's superuser "tilestack". The socket folder is
# owner-only, so only the cluster's owner (and root) can connect; local connections are trusted
# for that reason. PostgreSQL refuses to run as root: when this script runs as root, the cluster
# belongs to the unprivileged system user "tilestack-pg" (created on first use). The server
# programs are those of the newest PostgreSQL under /usr/lib/postgresql, or $TILESTACK_PG_BIN.
set -euo pipefail
shopt -s inherit_errexit

pg_user=tilestack-pg
db_name=tilestack
db_role=tilestack

die() {
  echo "local-postgres: $*" >&2
  exit 1
}

pg_bin() {
  if [ -n "${TILESTACK_PG_BIN:-}" ]; then
    echo "$TILESTACK_PG_BIN"
    return
  fi
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] ||
    die "no PostgreSQL server programs found (run scripts/install-deps.sh, or set TILESTACK_PG_BIN)"
  echo "$dir"
}

state_file() {
  local data=${TILESTACK_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tilestack}
  echo "$data/local-postgres/cluster"
}

# Runs a command as the cluster's owner: this user, or tilestack-pg when running as root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$pg_user" -- "$@"
  else
    "$@"
  fi
}

ensure_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  id "$pg_user" >/dev/null 2>&1 && return 0
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$pg_user" ||
    id "$pg_user" >/dev/null 2>&1 || die "cannot create the system user $pg_user"
}

uri_of() {
  echo "postgresql:///$db_name?host=$1/socket&user=$db_role"
}

# A new folder under $TMPDIR, or under /tmp when running as root and the cluster's owner could
# not reach $TMPDIR (a folder inside /root, say).
new_folder() {
  local base=${TMPDIR:-/tmp}
  if [ "$(id -u)" -eq 0 ] && [ "$base" != /tmp ]; then
    ensure_owner
    runuser -u "$pg_user" -- test -x "$base" 2>/dev/null || base=/tmp
  fi
  mktemp -d "$base/tilestack-pg.XXXXXX"
}

# Makes and starts a cluster in the new, empty folder `dir`. The caller removes the folder when
# this fails (set -e ends the script, and its EXIT trap cleans up).
create_cluster() {
  local dir=$1 bin
  bin=$(pg_bin)
  ensure_owner
  mkdir -m 700 "$dir/socket"
  [ "$(id -u)" -eq 0 ] && chown -R "$pg_user:" "$dir"
  as_owner "$bin/initdb" --pgdata="$dir/data" --username="$db_role" --auth-local=trust \
    --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; false; }
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$dir/socket'"
    echo "unix_socket_permissions = 0700"
    echo "max_connections = 200"
    echo "fsync = on"
    echo "synchronous_commit = on"
  } | as_owner tee -a "$dir/data/postgresql.conf" >/dev/null
  as_owner "$bin/pg_ctl" --pgdata="$dir/data" --log="$dir/postgres.log" --wait --timeout=30 \
    --silent start || { cat "$dir/postgres.log" >&2; false; }
  as_owner "$bin/createdb" --host="$dir/socket" --username="$db_role" "$db_name"
}

# Stops the cluster in `dir` (fast, then immediate) and removes the folder.
destroy_cluster() {
  local dir=$1 bin
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  case "$dir" in */tilestack-pg.*) ;; *) die "refusing to remove $dir" ;; esac
  bin=$(pg_bin)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" --pgdata="$dir/data" --mode=fast --wait --timeout=20 --silent stop 2>/dev/null ||
      as_owner "$bin/pg_ctl" --pgdata="$dir/data" --mode=immediate --wait --timeout=10 --silent stop \
        2>/dev/null || true
  fi
  rm -rf "$dir"
}

start() {
  local state
  state=$(state_file)
  if [ -s "$state" ] && [ -d "$(cat "$state")/data" ]; then
    die "a cluster is already running ($(cat "$state")); stop it with: scripts/local-postgres.sh stop"
  fi
  start_dir=$(new_folder)
  trap 'destroy_cluster "$start_dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  create_cluster "$start_dir"
  mkdir -p "$(dirname "$state")"
  echo "$start_dir" >"$state"
  trap - EXIT INT TERM
  uri_of "$start_dir"
}

stop() {
  local state
  state=$(state_file)
  [ -s "$state" ] || return 0
  destroy_cluster "$(cat "$state")"
  rm -f "$state"
}

uri() {
  local state
  state=$(state_file)
  [ -s "$state" ] && [ -d "$(cat "$state")/data" ] || die "no cluster is running (start one first)"
  uri_of "$(cat "$state")"
}

cluster_dir() {
  local dir=${1:-}
  case "$dir" in */tilestack-pg.*) ;; *) die "not a cluster folder of this script: '$dir'" ;; esac
  [ -d "$dir/data" ] || die "no cluster in $dir"
  echo "$dir"
}

halt() {
  local dir
  dir=$(cluster_dir "${1:-}")
  as_owner "$(pg_bin)/pg_ctl" --pgdata="$dir/data" --mode=immediate --wait --timeout=10 --silent stop
}

resume() {
  local dir
  dir=$(cluster_dir "${1:-}")
  as_owner "$(pg_bin)/pg_ctl" --pgdata="$dir/data" --log="$dir/postgres.log" --wait --timeout=30 \
    --silent start || { tail -n 20 "$dir/postgres.log" >&2; die "the cluster in $dir did not start"; }
}

run() {
  [ $# -gt 0 ] || die "run needs a command"
  # Global: the EXIT trap runs after this function has returned. A signal while the cluster is
  # being made waits for the step at hand, then the trap removes what was made.
  run_dir=$(new_folder)
  trap 'destroy_cluster "$run_dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  create_cluster "$run_dir"
  export TILESTACK_PG_URI TILESTACK_PG_DIR PGHOST PGUSER PGDATABASE
  TILESTACK_PG_URI=$(uri_of "$run_dir")
  TILESTACK_PG_DIR=$run_dir
  PGHOST="$run_dir/socket" PGUSER=$db_role PGDATABASE=$db_name
  # The command runs in the background so that a Ctrl-C or a TERM reaches this script at once.
  "$@" &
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
uri) uri ;;
run) shift; run "$@" ;;
halt) halt "${2:-}" ;;
resume) resume "${2:-}" ;;
*) die "usage: scripts/local-postgres.sh start | stop | uri | run CMD [ARGS...] | halt DIR | resume DIR" ;;
esac
