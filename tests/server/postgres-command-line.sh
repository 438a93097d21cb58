#!/usr/bin/env bash
# tilestack-server --init and --audit on PostgreSQL: --init creates the schema and, run again,
# finds nothing to do; the audit of the new store is clean; a password in the URI never shows.
#
#   tests/server/postgres-command-line.sh URI_FILE SERVER
set -euo pipefail
uri=$(cat "$1")
server=$2
fail() {
  echo "postgres-command-line: $*" >&2
  exit 1
}

out=$("$server" --init --store "$uri&password=hunter2") || fail "--init failed: $out"
[[ $out == *"at schema version"* ]] || fail "--init said: $out"
[[ $out != *hunter2* ]] || fail "--init printed the password: $out"
out=$("$server" --init --store "$uri") || fail "--init again failed: $out"
out=$("$server" --audit --store "$uri") || fail "the audit of a new store failed: $out"
[[ $out == "audit: clean"* ]] || fail "the audit said: $out"
status=0
"$server" --audit --store "${uri/\/tilestack\?//no_such_database?}" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the audit of a missing database gave status $status, expected 2"
echo "postgres-command-line: ok"
