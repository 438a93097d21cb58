#!/usr/bin/env bash
# scripts/local-postgres.sh run: the command sees a working cluster through $TILESTACK_PG_URI and
# psql's environment, its exit status comes back, and the cluster's folder is gone afterwards.
set -euo pipefail
script="$1/scripts/local-postgres.sh"
seen=$(mktemp)
trap 'rm -f "$seen"' EXIT

bash "$script" run bash -c '
  set -e
  test "$(psql "$TILESTACK_PG_URI" -Atc "select 1")" = 1
  test "$(psql -Atc "select current_database()")" = tilestack
  echo "$PGHOST" >"$0"' "$seen"
folder=$(dirname "$(cat "$seen")")
[ ! -e "$folder" ] || { echo "the cluster's folder $folder is still there" >&2; exit 1; }

status=0
bash "$script" run bash -c 'echo "$PGHOST" >"$0"; exit 7' "$seen" || status=$?
[ "$status" -eq 7 ] || { echo "run gave exit status $status, expected the command's 7" >&2; exit 1; }
folder=$(dirname "$(cat "$seen")")
[ ! -e "$folder" ] || { echo "the cluster's folder $folder is still there after a failure" >&2; exit 1; }
echo "local-postgres: ok"
