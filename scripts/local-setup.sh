#!/usr/bin/env bash
# Makes the local server's secrets once and reuses them afterwards: a private CA, a server
# certificate for localhost signed by it, the shared signing secret (32 Base64 characters,
# 24 bytes of 3DES key), the 8-byte IV, the key the server stores picture codes under and the
# P-256 key its local identity provider signs ID tokens with, and the password of the ready account
# the server keeps for trying the game. Everything lands in $TILESTACK_DATA_DIR/local-server
# (default ~/.local/share/tilestack/local-server) with owner-only permissions.
#
# Prints the folder. The files are: ca.pem, server.pem, server.key, secret, iv, code-key, coin-key,
# idp-key.pem, demo-password.
set -euo pipefail

data=${TILESTACK_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tilestack}
dir="$data/local-server"
umask 077
mkdir -p "$dir"
cd "$dir"

if [ ! -s secret ]; then
  openssl rand -base64 24 | tr -d '\n' > secret.tmp && mv secret.tmp secret
fi
if [ ! -s iv ]; then
  openssl rand -hex 8 | tr -d '\n' > iv.tmp && mv iv.tmp iv
fi
if [ ! -s code-key ]; then
  openssl rand -hex 32 | tr -d '\n' > code-key.tmp && mv code-key.tmp code-key
fi
# The key the coin deposit addresses are derived from: whoever holds it can spend what they receive.
if [ ! -s coin-key ]; then
  openssl rand -hex 32 | tr -d '\n' > coin-key.tmp && mv coin-key.tmp coin-key
fi
if [ ! -s demo-password ]; then
  # 12 characters of [A-Za-z0-9]: the longest password the login form takes.
  openssl rand -base64 48 | tr -dc 'A-Za-z0-9' | head -c 12 > demo-password.tmp && mv demo-password.tmp demo-password
fi
if [ ! -s idp-key.pem ]; then
  openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out idp-key.tmp 2>/dev/null &&
    mv idp-key.tmp idp-key.pem
fi
if [ ! -s ca.pem ] || [ ! -s ca.key ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -keyout ca.key -out ca.pem \
    -subj "/CN=Tilestack local CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  rm -f server.pem server.key
fi
# The server certificate is renewed when it is missing or expires within a week.
if [ ! -s server.pem ] || ! openssl x509 -checkend 604800 -noout -in server.pem >/dev/null 2>&1; then
  openssl req -newkey rsa:2048 -nodes -sha256 -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 -sha256 \
    -extfile server.ext -out server.pem 2>/dev/null
  rm -f server.csr server.ext
fi
echo "$dir"
