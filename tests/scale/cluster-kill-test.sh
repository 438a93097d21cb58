#!/usr/bin/env bash
# kill -9 of one of three instances behind the balancer in the middle of the load. The players it
# served reconnect through the balancer and go on, with the same login tokens and open plays, on
# the other two: the only errors are the requests the dead instance never answered, plays go on
# being written, every movement the load tool saw acknowledged is in the store, and the store
# passes SQLite's integrity check and the audit.
#
#   tests/scale/cluster-kill-test.sh SOURCE_DIR BUILD_DIR [sqlite|postgres]
#
# With postgres it runs under scripts/local-postgres.sh run, on that cluster's database.
set -euo pipefail
source_dir=$1
build_dir=$2
store_kind=${3:-sqlite}
work=$(mktemp -d "${TMPDIR:-/tmp}/tilestack-cluster.XXXXXX")
source "$source_dir/tests/scale/server-lib.sh"
load_pid=""
cleanup() {
  [ -z "$load_pid" ] || kill -TERM "$load_pid" 2>/dev/null || true
  stop_cluster >/dev/null 2>&1
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
setup_server
start_cluster 3

run_load --players 12 --seconds 6 --pass-percent 50 --accounts roam --acks "$work/acks.tsv" --timeout 5 \
  >"$work/load.json" 2>"$work/load.err" &
load_pid=$!

for _ in $(seq 300); do
  [ "$(plays)" -ge 30 ] && break
  sleep 0.1
done
[ "$(plays)" -ge 30 ] || fail "the load made fewer than 30 plays within 30 s"
cluster kill 2
before=$(plays)

status=0
wait "$load_pid" || status=$?
load_pid=""
[ "$status" -le 1 ] || { cat "$work/load.err" >&2; fail "the load tool failed with status $status"; }
after=$(plays)
cluster status >"$work/status.txt"
grep -q '^instance-1 .* running$' "$work/status.txt" && grep -q '^instance-3 .* running$' "$work/status.txt" ||
  { cat "$work/status.txt" >&2; fail "an instance that was not killed stopped"; }
stop_cluster

grep -q ': transport: ' "$work/load.json" || fail "the load tool saw no failed request: the kill did not hit the load"
# Any other error means an instance did not take over what the killed one held.
others=$(grep -o '"what": *"[^"]*"' "$work/load.json" | grep -v ': transport: ' || true)
[ -z "$others" ] || fail "errors besides the dead instance's unanswered requests:
$others"
[ "$after" -gt $((before + 10)) ] || fail "the other instances did not go on ($before plays at the kill, $after after)"

integrity=$(store_integrity)
[ "$integrity" = ok ] || fail "integrity check: $integrity"
"$server" --audit --store "$store" >"$work/audit.txt" || { cat "$work/audit.txt" >&2; fail "the audit found breaks"; }
[ -s "$work/acks.tsv" ] || fail "the load tool acknowledged nothing"
lost=$(lost_acks "$work/acks.tsv")
[ -z "$lost" ] || fail "acknowledged writes lost:
$lost"
echo "cluster-kill-test: ok ($(wc -l <"$work/acks.tsv") acknowledged movements, $before plays at the kill, $after after; $(tail -n 1 "$work/audit.txt"))"
