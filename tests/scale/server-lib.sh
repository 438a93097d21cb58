# Shared by the fault tests and the load benchmarks (sourced, not run): a tilestack-server, or
# several behind the balancer, on a fresh SQLite database in $work, with an economy rich enough
# that no virtual player runs dry, the fixed picture code 4711 for sign-ups, and the local CA and
# secrets of scripts/local-setup.sh. Every virtual player comes from 127.0.0.1 and signs up its
# next account from the same device, so the per-address and per-device limits of sign-ups,
# picture codes and logins are raised out of the way; the per-account limit stays as it is.
#
# The store is $store: sqlite:$db, or with store_kind=postgres the database of the cluster that
# scripts/local-postgres.sh run made ($TILESTACK_PG_URI); store_sql runs SQL on it, whichever
# it is.
#
# Needs: source_dir, build_dir, work. Sets: server, tool, secrets, db, store, config; start_server
# sets server_pid and url, start_cluster sets url (the balancer's). fail() prints the servers' logs.

server=$build_dir/server/tilestack-server
tool=$build_dir/tools/tilestack-tool
server_pid=""

fail() {
  echo "$(basename "$0"): $*" >&2
  for log in "$work"/server-*.log "$work"/local-cluster/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

setup_server() {
  [ -x "$server" ] && [ -x "$tool" ] || fail "build tilestack-server and tilestack-tool first"
  secrets=$(TILESTACK_DATA_DIR="$work" bash "$source_dir/scripts/local-setup.sh")
  db=$work/server.db
  store=sqlite:$db
  if [ "${store_kind:-sqlite}" = postgres ]; then
    [ -n "${TILESTACK_PG_URI:-}" ] || fail "store_kind=postgres runs under scripts/local-postgres.sh run"
    store=$TILESTACK_PG_URI
  fi
  config=$work/server.toml
  awk '/^\[/{keep = ($0 == "[economy]")} keep' "$source_dir/server/DefaultEconomy.toml" |
    sed 's/^starting_money = .*/starting_money = "1000.00"/; s/^starting_diamonds = .*/starting_diamonds = 100000/' \
      >"$config"
  "$server" --init --store "$store" --config "$config" >/dev/null
}

# Runs the SQL on standard input on the store, printing rows as tab-separated fields. In the SQL,
# `acks` is a temporary table of the rows of the file $acks_file when that is set.
store_sql() {
  case "$store" in
  sqlite:*)
    {
      echo ".timeout 5000"
      if [ -n "${acks_file:-}" ]; then
        echo "CREATE TEMP TABLE acks (account TEXT, kind TEXT, play INTEGER, type INTEGER);"
        echo ".mode tabs"
        echo ".import --schema temp '$acks_file' acks"
      fi
      cat
    } | sqlite3 -batch -bail "${store#sqlite:}"
    ;;
  *)
    {
      if [ -n "${acks_file:-}" ]; then
        echo "CREATE TEMP TABLE acks (account TEXT, kind TEXT, play BIGINT, type INTEGER);"
        echo "\\copy acks FROM '$acks_file'"
      fi
      cat
    } | psql -X -q -At -F $'\t' -v ON_ERROR_STOP=1 "$store"
    ;;
  esac
}

# The store's own consistency check where it has one (SQLite's integrity check); prints "ok".
store_integrity() {
  case "$store" in
  sqlite:*) sqlite3 "${store#sqlite:}" 'PRAGMA integrity_check' ;;
  *) echo ok ;;
  esac
}

# What every server of the load needs besides the store and the secrets.
load_server_options=(--fixed-picture-code 4711 --limit-registrations-address 100000/3600
  --limit-codes-address 100000/600 --limit-login-address 100000/900 --limit-codes-device 100000/600
  --limit-login-device 100000/900)

# Starts the server on `port` (0: a free one), its log named after `name`, and waits until it
# listens.
start_server() {
  local port=$1 log=$work/server-$2.log
  "$server" --db "$db" --config "$config" --listen "127.0.0.1:$port" --cert "$secrets/server.pem" \
    --key "$secrets/server.key" --secret-file "$secrets/secret" --iv-file "$secrets/iv" \
    --code-key-file "$secrets/code-key" --identity-key-file "$secrets/identity-key" \
    "${load_server_options[@]}" </dev/null >"$log" 2>&1 &
  server_pid=$!
  url=""
  for _ in $(seq 200); do
    url=$(sed -n 's/^listening on \(https:\/\/[^ ]*\)$/\1/p' "$log" | head -n 1)
    [ -n "$url" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || fail "the server stopped before it listened"
    sleep 0.05
  done
  fail "the server did not listen within 10 s"
}

stop_server() {
  [ -n "$server_pid" ] || return 0
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

# scripts/local-cluster.sh on this work folder and the store above.
cluster() {
  TILESTACK_DATA_DIR="$work" TILESTACK_SERVER_BIN="$server" bash "$source_dir/scripts/local-cluster.sh" "$@"
}

# `n` instances behind the balancer; url is the balancer's.
start_cluster() {
  url=$(cluster start "$1" --store "$store" --config "$config" -- "${load_server_options[@]}") ||
    fail "the cluster did not start"
}

stop_cluster() {
  cluster stop || true
}

# Every play movement the load tool saw acknowledged (its --acks file) that the store lacks, one
# line each; nothing when none is lost.
lost_acks() {
  acks_file=$1 store_sql <<'SQL'
SELECT 'lost ' || kind || ' of play ' || play || ' (' || account || ')' FROM acks a
 WHERE (kind = 'stake' AND NOT EXISTS (SELECT 1 FROM plays p JOIN users u ON u.id = p.user_id
                                       WHERE p.id = a.play AND u.account = a.account))
    OR (kind = 'pass' AND NOT EXISTS (SELECT 1 FROM passes p WHERE p.play_id = a.play AND p.day <> ''))
    OR (kind = 'fail' AND NOT EXISTS (SELECT 1 FROM plays p WHERE p.id = a.play AND p.state = 'failed'));
SELECT 'lost prop uses of play ' || play || ': ' || n || ' acknowledged' FROM
 (SELECT play, type, COUNT(*) AS n FROM acks WHERE kind = 'prop' GROUP BY play, type) a
 WHERE n > (SELECT COUNT(*) FROM prop_uses u WHERE u.play_id = a.play AND u.props_type = a.type);
SQL
}

# The number of plays in the store (0 while it cannot be read).
plays() {
  echo 'SELECT COUNT(*) FROM plays;' | store_sql 2>/dev/null || echo 0
}

# The load tool against the running server, with the secrets above.
run_load() {
  "$tool" load --server "$url" --ca "$secrets/ca.pem" --secret-file "$secrets/secret" \
    --iv-file "$secrets/iv" --picture-code 4711 "$@"
}

# The same in the background, as its own process: load_pid is the tool's, so a TERM reaches it
# (it stops, reports and ends).
start_load() {
  (exec "$tool" load --server "$url" --ca "$secrets/ca.pem" --secret-file "$secrets/secret" \
    --iv-file "$secrets/iv" --picture-code 4711 "$@") &
  load_pid=$!
}
