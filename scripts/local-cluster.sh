#!/usr/bin/env bash
# Several game server instances on one store behind HAProxy, on this machine, for tests,
# benchmarks and trying a deployment.
#
#   scripts/local-cluster.sh start N [--store URL] [--config FILE] [-- SERVER OPTIONS...]
#       creates or migrates the store, starts N tilestack-server instances on free loopback ports
#       and HAProxy in front of them on a free loopback port, and prints the balancer's URL
#   scripts/local-cluster.sh stop       stops the balancer and every instance `start` started
#   scripts/local-cluster.sh status     one line per piece: name, pid, address, running or not
#   scripts/local-cluster.sh kill I     kill -9 of instance I (1..N), as a crash would
#   scripts/local-cluster.sh restart I  starts instance I again on its port
#
# HAProxy runs in TCP mode: TLS passes through to the instances, which take the player's address
# from the PROXY protocol v2 header the balancer sends (`--trusted-proxy 127.0.0.1`). A connection
# stays on the instance it reached; a new one goes to the instance with the fewest connections
# among those whose port answers (checked every 500 ms).
#
# The store defaults to sqlite:$dir/cluster.db (several instances on one SQLite file share it
# through SQLite's locks); any store tilestack-server takes with --store works. Everything lives in
# $dir = $TILESTACK_DATA_DIR/local-cluster (default ~/.local/share/tilestack/local-cluster): the
# settings of each instance, haproxy.cfg, the logs instance-I.log and haproxy.log, the pid files,
# the balancer's admin socket haproxy.sock, and client.toml, the client's settings for the
# balancer. Secrets are the local server's (scripts/local-setup.sh), passed in files.
# The server binary is $TILESTACK_SERVER_BIN, else ${TILESTACK_BUILD_DIR:-build}/server/tilestack-server.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
server_bin=${TILESTACK_SERVER_BIN:-${TILESTACK_BUILD_DIR:-$root/build}/server/tilestack-server}
data=${TILESTACK_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tilestack}
dir=$data/local-cluster
max_instances=16

die() {
  echo "local-cluster: $*" >&2
  exit 1
}

# The pid in `file` when that process is still running `name`, else nothing.
live_pid() {
  local file=$1 name=$2 pid
  [ -s "$file" ] || return 0
  pid=$(cat "$file")
  if [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "$name"; then
    echo "$pid"
  fi
}

stop_pid() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Starts instance `i` on `port` (0: a free one) and waits until it listens; prints its port.
start_instance() {
  local i=$1 port=$2 log=$dir/instance-$1.log
  local -a args
  mapfile -t args <"$dir/server-args"
  : >"$log"
  setsid "$server_bin" "${args[@]}" --listen "127.0.0.1:$port" </dev/null >"$log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/instance-$i.pid"
  local url=""
  for _ in $(seq 200); do
    url=$(sed -n 's/^listening on https:\/\/[^ ]*:\([0-9]*\)$/\1/p' "$log" | head -n 1)
    [ -n "$url" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; die "instance $i stopped before it listened"; }
    sleep 0.1
  done
  [ -n "$url" ] || die "instance $i did not listen within 20 s"
  echo "$url" >"$dir/instance-$i.port"
}

write_haproxy_config() {
  local port=$1 n=$2
  {
    echo "# Written by scripts/local-cluster.sh."
    echo "global"
    echo "  maxconn 8192"
    echo "  stats socket $dir/haproxy.sock mode 600 level admin"
    echo "  log stderr format short local0 notice"
    echo "defaults"
    echo "  mode tcp"
    echo "  log global"
    echo "  option tcplog"
    echo "  timeout connect 2s"
    echo "  timeout client 60s"
    echo "  timeout server 60s"
    echo "  retries 2"
    echo "  option redispatch"
    echo "frontend players"
    echo "  bind 127.0.0.1:$port"
    echo "  default_backend instances"
    echo "backend instances"
    echo "  balance leastconn"
    for i in $(seq "$n"); do
      echo "  server instance-$i 127.0.0.1:$(cat "$dir/instance-$i.port") send-proxy-v2 check inter 500ms fall 1 rise 2"
    done
  } >"$dir/haproxy.cfg"
}

start_balancer() {
  local n=$1 tries=0 port pid
  command -v haproxy >/dev/null || die "haproxy is not installed (scripts/install-deps.sh)"
  while :; do
    tries=$((tries + 1))
    [ "$tries" -le 20 ] || die "no free port for the balancer after 20 tries"
    port=$((20000 + RANDOM % 12000))  # below the ephemeral ports the instances take
    write_haproxy_config "$port" "$n"
    haproxy -c -q -f "$dir/haproxy.cfg" || die "haproxy refused $dir/haproxy.cfg"
    : >"$dir/haproxy.log"
    setsid haproxy -db -f "$dir/haproxy.cfg" </dev/null >"$dir/haproxy.log" 2>&1 &
    pid=$!
    # Listening, or gone because the port was taken.
    for _ in $(seq 100); do
      if ! kill -0 "$pid" 2>/dev/null; then break; fi
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        echo "$pid" >"$dir/haproxy.pid"
        echo "$port" >"$dir/haproxy.port"
        return 0
      fi
      sleep 0.05
    done
    stop_pid "$pid"
    grep -qi "cannot bind\|address already in use" "$dir/haproxy.log" || { cat "$dir/haproxy.log" >&2; die "haproxy did not start"; }
  done
}

start() {
  [ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [ "$1" -le "$max_instances" ] ||
    die "start needs the number of instances (1 to $max_instances)"
  local n=$1 store="" config=""
  shift
  local -a extra=()
  while [ $# -gt 0 ]; do
    case "$1" in
    --store) [ $# -ge 2 ] || die "--store needs a value"; store=$2; shift 2 ;;
    --config) [ $# -ge 2 ] || die "--config needs a value"; config=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) die "unknown option $1" ;;
    esac
  done
  [ -x "$server_bin" ] || die "no server binary at $server_bin (build first)"
  umask 077
  mkdir -p "$dir"
  for file in "$dir"/instance-*.pid; do
    [ -e "$file" ] || continue
    [ -z "$(live_pid "$file" tilestack-server)" ] || die "a local cluster is already running; stop it with: scripts/local-cluster.sh stop"
  done
  rm -f "$dir"/instance-*.pid "$dir"/instance-*.port "$dir"/instance-*.log
  local secrets
  secrets=$(TILESTACK_DATA_DIR="$data" bash "$root/scripts/local-setup.sh")
  [ -n "$store" ] || store=sqlite:$dir/cluster.db
  local -a common=(--store "$store")
  [ -z "$config" ] || common+=(--config "$config")
  "$server_bin" --init "${common[@]}" >/dev/null || die "could not create or migrate the store $store"
  {
    printf '%s\n' "${common[@]}" --cert "$secrets/server.pem" --key "$secrets/server.key" \
      --secret-file "$secrets/secret" --iv-file "$secrets/iv" --code-key-file "$secrets/code-key" \
      --identity-key-file "$secrets/identity-key" --trusted-proxy 127.0.0.1
    [ ${#extra[@]} -eq 0 ] || printf '%s\n' "${extra[@]}"
  } >"$dir/server-args"
  echo "$n" >"$dir/instances"
  for i in $(seq "$n"); do start_instance "$i" 0; done
  start_balancer "$n"
  # The instances' own image URLs point at the balancer.
  local url=https://127.0.0.1:$(cat "$dir/haproxy.port")
  {
    echo "# Written by scripts/local-cluster.sh for the balancer at $url."
    echo "[server]"
    echo "release_url = \"$url\""
    echo "debug_url = \"$url\""
    echo "ca_bundle = \"$secrets/ca.pem\""
    echo "[signing]"
    echo "secret = \"$(cat "$secrets/secret")\""
    echo "iv = \"$(cat "$secrets/iv")\""
  } >"$dir/client.toml"
  echo "$url"
}

instance_index() {
  [[ ${1:-} =~ ^[0-9]+$ ]] && [ -s "$dir/instance-$1.port" ] || die "no instance ${1:-} (see scripts/local-cluster.sh status)"
}

kill_instance() {
  instance_index "${1:-}"
  local pid
  pid=$(live_pid "$dir/instance-$1.pid" tilestack-server)
  [ -n "$pid" ] || die "instance $1 is not running"
  kill -KILL "$pid"
  # Gone for good before this returns, so a test can count on it.
  while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
}

restart_instance() {
  instance_index "${1:-}"
  [ -z "$(live_pid "$dir/instance-$1.pid" tilestack-server)" ] || die "instance $1 is running"
  mv "$dir/instance-$1.log" "$dir/instance-$1.log.$(date +%s)" 2>/dev/null || true
  start_instance "$1" "$(cat "$dir/instance-$1.port")"
}

# One line: name, pid (- when none), address, running or stopped.
status_line() {
  local name=$1 pid=$2 port=$3
  if [ -n "$pid" ]; then echo "$name $pid 127.0.0.1:$port running"; else echo "$name - 127.0.0.1:$port stopped"; fi
}

status() {
  [ -s "$dir/instances" ] || { echo "no local cluster"; return 0; }
  for i in $(seq "$(cat "$dir/instances")"); do
    status_line "instance-$i" "$(live_pid "$dir/instance-$i.pid" tilestack-server)" "$(cat "$dir/instance-$i.port" 2>/dev/null)"
  done
  status_line balancer "$(live_pid "$dir/haproxy.pid" haproxy)" "$(cat "$dir/haproxy.port" 2>/dev/null)"
}

stop() {
  [ -d "$dir" ] || return 0
  local pid
  pid=$(live_pid "$dir/haproxy.pid" haproxy)
  [ -z "$pid" ] || stop_pid "$pid"
  for file in "$dir"/instance-*.pid; do
    [ -e "$file" ] || continue
    pid=$(live_pid "$file" tilestack-server)
    [ -z "$pid" ] || stop_pid "$pid"
  done
  rm -f "$dir"/*.pid "$dir/instances" "$dir/haproxy.sock"
}

case "${1:-}" in
start) shift; start "$@" ;;
stop) stop ;;
status) status ;;
kill) kill_instance "${2:-}" ;;
restart) restart_instance "${2:-}" ;;
*) die "usage: scripts/local-cluster.sh start N [--store URL] [--config FILE] [-- SERVER OPTIONS...] | stop | status | kill I | restart I" ;;
esac
