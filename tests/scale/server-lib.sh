# Shared by the crash test and the load benchmark (sourced, not run): a tilestack-server on a
# fresh SQLite database in $work, with an economy rich enough that no virtual player runs dry,
# the fixed picture code 4711 for sign-ups, and the local CA and secrets of scripts/local-setup.sh.
# Every virtual player comes from 127.0.0.1, so the per-address limits are raised out of the way;
# the per-account and per-device limits stay as they are.
#
# Needs: source_dir, build_dir, work. Sets: server, tool, secrets, db, config; start_server sets
# server_pid and url. fail() prints the servers' logs.

server=$build_dir/server/tilestack-server
tool=$build_dir/tools/tilestack-tool
server_pid=""

fail() {
  echo "$(basename "$0"): $*" >&2
  for log in "$work"/server-*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

setup_server() {
  [ -x "$server" ] && [ -x "$tool" ] || fail "build tilestack-server and tilestack-tool first"
  secrets=$(TILESTACK_DATA_DIR="$work" bash "$source_dir/scripts/local-setup.sh")
  db=$work/server.db
  config=$work/server.toml
  awk '/^\[/{keep = ($0 == "[economy]")} keep' "$source_dir/server/DefaultEconomy.toml" |
    sed 's/^starting_money = .*/starting_money = "1000.00"/; s/^starting_diamonds = .*/starting_diamonds = 100000/' \
      >"$config"
  "$server" --init --db "$db" --config "$config" >/dev/null
}

# Starts the server on `port` (0: a free one), its log named after `name`, and waits until it
# listens.
start_server() {
  local port=$1 log=$work/server-$2.log
  "$server" --db "$db" --config "$config" --listen "127.0.0.1:$port" --cert "$secrets/server.pem" \
    --key "$secrets/server.key" --secret-file "$secrets/secret" --iv-file "$secrets/iv" \
    --code-key-file "$secrets/code-key" --fixed-picture-code 4711 \
    --limit-registrations-address 100000/3600 --limit-codes-address 100000/600 \
    --limit-login-address 100000/900 </dev/null >"$log" 2>&1 &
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

# The load tool against the running server, with the secrets above.
run_load() {
  "$tool" load --server "$url" --ca "$secrets/ca.pem" --secret-file "$secrets/secret" \
    --iv-file "$secrets/iv" --picture-code 4711 "$@"
}
