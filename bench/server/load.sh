#!/usr/bin/env bash
# The mixed load of `tilestack-tool load` against one tilestack-server on a fresh SQLite database
# on loopback: prints the load tool's JSON report (throughput, p50/p95/p99 per endpoint, errors),
# then the machine's core count and load average.
#
#   bench/server/load.sh [PLAYERS [SECONDS [LOAD OPTIONS...]]]   (default 64 players for 20 s)
#
# e.g. bench/server/load.sh 8 20 --pass-percent 10
#
# The server runs with the default front end settings; $TILESTACK_BUILD_DIR (default build/)
# holds the binaries.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${TILESTACK_BUILD_DIR:-$source_dir/build}
players=${1:-64}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d "${TMPDIR:-/tmp}/tilestack-load.XXXXXX")
source "$source_dir/tests/scale/server-lib.sh"
trap 'stop_server; rm -rf "$work"' EXIT
setup_server
start_server 0 bench
status=0
run_load --players "$players" --seconds "$seconds" --accounts bench "$@" || status=$?
echo "cores: $(nproc), load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
exit "$status"
