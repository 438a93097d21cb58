#!/usr/bin/env bash
# kill -9 of the only SQLite server in the middle of the load, and a restart on the same port
# while the load goes on. Afterwards the database passes SQLite's integrity check and the store
# audit, and every play movement the load tool saw acknowledged (before and after the crash) is
# in the store.
#
#   tests/scale/sqlite-crash-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tilestack-crash.XXXXXX")
source "$source_dir/tests/scale/server-lib.sh"
cleanup() {
  if [ -n "$server_pid" ]; then kill -KILL "$server_pid" 2>/dev/null || true; fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
setup_server

# The load tool talks to this machine only: any other address is refused before a request.
for other in https://192.0.2.1:8443 https://[2001:db8::1]:8443 https://10.0.0.1; do
  status=0
  "$tool" load --server "$other" --ca "$secrets/ca.pem" --secret-file "$secrets/secret" \
    --iv-file "$secrets/iv" --players 1 --seconds 1 >/dev/null 2>"$work/refused.err" || status=$?
  [ "$status" -eq 2 ] && grep -q "not a loopback address" "$work/refused.err" ||
    fail "the load tool did not refuse $other (status $status)"
done

start_server 0 first
port=${url##*:}

run_load --players 12 --seconds 8 --pass-percent 50 --accounts crash --acks "$work/acks.tsv" --timeout 5 >"$work/load.json" 2>"$work/load.err" &
load_pid=$!

# Kill once plays are being written, so the crash lands in the middle of the load.
for _ in $(seq 300); do
  [ "$(plays)" -ge 30 ] && break
  sleep 0.1
done
[ "$(plays)" -ge 30 ] || fail "the load made fewer than 30 plays within 30 s"
kill -KILL "$server_pid"
wait "$server_pid" 2>/dev/null || true
before=$(plays)
sleep 0.3
start_server "$port" second

status=0
wait "$load_pid" || status=$?
[ "$status" -le 1 ] || { cat "$work/load.err" >&2; fail "the load tool failed with status $status"; }
stop_server

grep -q ': transport: ' "$work/load.json" || fail "the load tool saw no failed request: the crash did not hit the load"
after=$(plays)
[ "$after" -gt "$before" ] || fail "no plays after the restart ($before before, $after after)"

integrity=$(store_integrity)
[ "$integrity" = ok ] || fail "integrity check: $integrity"
"$server" --audit --store "$store" >"$work/audit.txt" || { cat "$work/audit.txt" >&2; fail "the audit found breaks"; }

[ -s "$work/acks.tsv" ] || fail "the load tool acknowledged nothing"
lost=$(lost_acks "$work/acks.tsv")
[ -z "$lost" ] || fail "acknowledged writes lost:
$lost"
echo "sqlite-crash-test: ok ($(wc -l <"$work/acks.tsv") acknowledged movements, $before plays at the crash, $after after; $(tail -n 1 "$work/audit.txt"))"
