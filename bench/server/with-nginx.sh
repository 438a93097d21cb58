#!/usr/bin/env bash
# Runs bench_frontend with a Debian nginx beside it, answering the same fixed envelope over TLS
# (same certificate, keep-alive) on a free loopback port, so that BM_NginxAnswer and
# BM_BareHttpsAnswer are measured side by side in one run. nginx runs as a plain child process
# with its configuration, logs and temporary files in a temporary folder, and is stopped at the
# end. Arguments go to bench_frontend (e.g. --benchmark_filter='Bare|Nginx').
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TILESTACK_BUILD_DIR:-build}

if [ ! -x /usr/sbin/nginx ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends nginx-light
fi

data="$build/tests/server/data"
mkdir -p "$data"
TILESTACK_DATA_DIR="$data" bash scripts/local-setup.sh >/dev/null
secrets="$(cd "$data/local-server" && pwd)"

dir=$(mktemp -d)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$dir/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $dir/body;
  proxy_temp_path $dir/proxy;
  fastcgi_temp_path $dir/fastcgi;
  uwsgi_temp_path $dir/uwsgi;
  scgi_temp_path $dir/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $secrets/server.pem;
    ssl_certificate_key $secrets/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    location / {
      default_type "application/json;charset=utf-8";
      return 200 '{"data":null,"success":200,"msg":"success"}';
    }
  }
}
CONF
/usr/sbin/nginx -p "$dir" -c "$dir/nginx.conf" &
nginx_pid=$!
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done

echo "with-nginx: nginx $(/usr/sbin/nginx -v 2>&1 | sed 's/.*\///') on 127.0.0.1:$port; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
TILESTACK_NGINX_PORT=$port "$build/bench/server/bench_frontend" "$@"
echo "with-nginx: load after $(cut -d' ' -f1-3 /proc/loadavg)"
