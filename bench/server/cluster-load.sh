#!/usr/bin/env bash
# The mixed load of `tilestack-tool load` on both stores, side by side in one run, each setup on
# a fresh store: one instance without a balancer on SQLite, then one and three instances behind
# HAProxy (scripts/local-cluster.sh) on SQLite and on PostgreSQL (a throwaway cluster of
# scripts/local-postgres.sh per setup). Prints one table line per setup: throughput, errors and
# the p50/p99 of the reads and the writes, then the machine's core count and load average. The
# load tool's full reports stay in $TILESTACK_BENCH_OUT when it is set.
#
#   bench/server/cluster-load.sh [PLAYERS [SECONDS [LOAD OPTIONS...]]]   (default 64 players, 20 s)
#
# $TILESTACK_BENCH_SETUPS limits the run to the setups whose names contain it (e.g. "postgresql").
# $TILESTACK_BUILD_DIR (default build/) holds the binaries.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${TILESTACK_BUILD_DIR:-$source_dir/build}

# `--one SETUP PLAYERS SECONDS [OPTIONS]`: one setup only (how a PostgreSQL setup runs inside
# its cluster).
one=""
if [ "${1:-}" = --one ]; then
  one=$2
  shift 2
fi
players=${1:-64}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))

# One line of the table from a load report.
summary() {
  jq -r --arg setup "$1" '
    def p(name; q): (.endpoints[name][q] // 0) | . * 10 | round / 10;
    def worst(q): [.endpoints[] | .[q]] | max // 0 | . * 10 | round / 10;
    [$setup, (.throughput | round), ([.errors[].count] | add // 0),
     "\(p("GetDiamondBalance"; "p50_ms")) / \(p("GetDiamondBalance"; "p99_ms"))",
     "\(p("StartGame"; "p50_ms")) / \(p("StartGame"; "p99_ms"))",
     "\(p("PassGame"; "p50_ms")) / \(p("PassGame"; "p99_ms"))",
     "\(p("TandleConsumableProps"; "p99_ms"))", worst("p99_ms"), worst("max_ms")]
    | "| " + (map(tostring) | join(" | ")) + " |"' "$2"
}

# Runs the load on one setup ("STORE, N instance(s)[, balancer]") and prints its line.
run_setup() {
  local setup=$1 status=0
  shift
  work=$(mktemp -d "${TMPDIR:-/tmp}/tilestack-cluster-load.XXXXXX")
  source "$source_dir/tests/scale/server-lib.sh"
  trap 'stop_server; stop_cluster >/dev/null 2>&1; rm -rf "$work"' EXIT
  store_kind=sqlite
  case "$setup" in postgresql*) store_kind=postgres ;; esac
  setup_server
  case "$setup" in
  *balancer) start_cluster "$(echo "$setup" | sed 's/^[^,]*, \([0-9]*\) .*/\1/')" ;;
  *) start_server 0 bench ;;
  esac
  run_load --players "$players" --seconds "$seconds" --accounts bench "$@" >"$work/load.json" 2>"$work/load.err" ||
    status=$?
  [ "$status" -le 1 ] || { cat "$work/load.err" >&2; fail "the load tool failed with status $status"; }
  stop_server
  stop_cluster >/dev/null 2>&1
  summary "$setup" "$work/load.json"
  [ -z "${TILESTACK_BENCH_OUT:-}" ] ||
    cp "$work/load.json" "$TILESTACK_BENCH_OUT/$(echo "$setup" | tr -c 'a-z0-9\n' '-').json"
}

if [ -n "$one" ]; then
  run_setup "$one" "$@"
  exit 0
fi

echo "| setup | requests/s | errors | GetDiamondBalance p50 / p99 ms | StartGame p50 / p99 ms | PassGame p50 / p99 ms | props p99 ms | worst p99 ms | max ms |"
echo "|---|---|---|---|---|---|---|---|---|"
for setup in "sqlite, 1 instance" "sqlite, 1 instance, balancer" "sqlite, 3 instances, balancer" \
  "postgresql, 1 instance, balancer" "postgresql, 3 instances, balancer"; do
  [[ $setup == *"${TILESTACK_BENCH_SETUPS:-}"* ]] || continue
  case "$setup" in
  postgresql*)
    bash "$source_dir/scripts/local-postgres.sh" run bash "$0" --one "$setup" "$players" "$seconds" "$@" ;;
  *) (run_setup "$setup" "$@") ;;
  esac
done
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
