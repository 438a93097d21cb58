#!/usr/bin/env bash
# The store unavailable in the middle of the load, and back, under two instances behind the
# balancer:
#  - sqlite: another process (a stuck maintenance job) holds the database's write lock for longer
#    than the instances wait for it; writes fail with the busy envelope and nothing is written;
#  - postgres: the database server stops at once, as a crash or a lost database host would, and
#    starts again after a few seconds; every request fails with an envelope meanwhile.
# Once the store is back the instances serve writes again by themselves. Afterwards the store
# passes the integrity check (SQLite) and the audit, and every movement the load tool saw
# acknowledged is in it.
#
#   tests/scale/store-outage-test.sh SOURCE_DIR BUILD_DIR [sqlite|postgres]
#
# With postgres it runs under scripts/local-postgres.sh run, on that cluster's database.
set -euo pipefail
source_dir=$1
build_dir=$2
store_kind=${3:-sqlite}
work=$(mktemp -d "${TMPDIR:-/tmp}/tilestack-outage.XXXXXX")
source "$source_dir/tests/scale/server-lib.sh"
load_pid=""
holder_pid=""
cleanup() {
  [ -z "$load_pid" ] || kill -TERM "$load_pid" 2>/dev/null || true
  [ -z "$holder_pid" ] || kill -TERM "$holder_pid" 2>/dev/null || true
  stop_cluster >/dev/null 2>&1
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
setup_server
start_cluster 2

# Long enough for any outage; it is stopped (TERM: it reports and ends) once the writes resumed.
start_load --players 8 --seconds 60 --pass-percent 50 --accounts away --acks "$work/acks.tsv" --timeout 15 \
  >"$work/load.json" 2>"$work/load.err"
for _ in $(seq 300); do
  [ "$(plays)" -ge 20 ] && break
  sleep 0.1
done
[ "$(plays)" -ge 20 ] || fail "the load made fewer than 20 plays within 30 s"

# Takes the write lock and holds it for 7 s, more than the instances' 5 s wait for it. The
# instances take it again within a millisecond of its release, so a shell waiting politely would
# wait long: it is tried every few milliseconds instead, for at most 20 s. The mark is made only
# with the lock (-bail stops at the first error).
hold_lock() {
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    sqlite3 -bail "$db" >"$work/holder.out" 2>&1 <<SQL && return 0
BEGIN IMMEDIATE;
.shell touch '$work/locked'; sleep 6; touch '$work/releasing'; sleep 1
COMMIT;
SQL
    [ ! -e "$work/locked" ] || return 1
    sleep 0.005
  done
  return 1
}

outage_sqlite() {
  hold_lock &
  holder_pid=$!
  for _ in $(seq 500); do
    [ -e "$work/locked" ] && break
    kill -0 "$holder_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -e "$work/locked" ] || fail "could not take the write lock: $(cat "$work/holder.out")"
  at_lock=$(plays)
  for _ in $(seq 200); do
    [ -e "$work/releasing" ] && break
    sleep 0.05
  done
  at_release=$(plays)
  wait "$holder_pid" || fail "the lock holder failed: $(cat "$work/holder.out")"
  holder_pid=""
  [ "$at_release" -eq "$at_lock" ] || fail "plays were written while the store was locked ($at_lock, then $at_release)"
}

# The database server gone for 3 s.
outage_postgres() {
  bash "$source_dir/scripts/local-postgres.sh" halt "$TILESTACK_PG_DIR" || fail "could not stop the database server"
  sleep 3
  bash "$source_dir/scripts/local-postgres.sh" resume "$TILESTACK_PG_DIR" || fail "could not start the database server again"
  at_release=$(plays)
}

if [ "$store_kind" = postgres ]; then outage_postgres; else outage_sqlite; fi

# Writes resume by themselves: a few more plays, then the load ends.
for _ in $(seq 300); do
  [ "$(plays)" -gt $((at_release + 10)) ] && break
  kill -0 "$load_pid" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$load_pid" 2>/dev/null || true
status=0
wait "$load_pid" || status=$?
load_pid=""
[ "$status" -le 1 ] || { cat "$work/load.err" >&2; fail "the load tool failed with status $status"; }
after=$(plays)
stop_cluster

busy=$(grep -o '"what": *"[^"]*"' "$work/load.json" | grep -c 'The server is busy' || true)
[ "$busy" -gt 0 ] || fail "no request was answered busy while the store was away"
# The picture code's image is plain HTTP, not an envelope: 503 "try again". A request whose
# connection to PostgreSQL broke in the middle gets the internal-error envelope.
expected='The server is busy\|ValidationImg: 503 try again'
[ "$store_kind" = sqlite ] || expected="$expected\\|: 500 Something went wrong on the server"
others=$(grep -o '"what": *"[^"]*"' "$work/load.json" | grep -v "$expected" || true)
[ -z "$others" ] || fail "errors other than the envelopes of an absent store:
$others"
[ "$after" -gt $((at_release + 10)) ] || fail "the writes did not resume ($at_release plays before the store came back, $after at the end)"

integrity=$(store_integrity)
[ "$integrity" = ok ] || fail "integrity check: $integrity"
"$server" --audit --store "$store" >"$work/audit.txt" || { cat "$work/audit.txt" >&2; fail "the audit found breaks"; }
lost=$(lost_acks "$work/acks.tsv")
[ -z "$lost" ] || fail "acknowledged writes lost:
$lost"
echo "store-outage-test: ok ($store_kind, $at_release plays before the store came back, $after at the end; $(tail -n 1 "$work/audit.txt"))"
