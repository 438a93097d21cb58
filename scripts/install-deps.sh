#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tilestack needs.
# Idempotent: asks apt only for what is missing. Needs root (or sudo) on a fresh machine.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # source tooling: the format check and clang-tidy on a change
  clang-format clang-tidy git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, drawing, text, images, sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfontconfig-dev fontconfig fonts-noto-cjk fonts-noto-core libcairo2-dev libpango1.0-dev
  liblitehtml-dev libqrencode-dev libzbar-dev
  # network, crypto, data
  libcurl4-openssl-dev libssl-dev openssl libsodium-dev rapidjson-dev
  libzip-dev libpugixml-dev libsqlite3-dev sqlite3 libtomlplusplus-dev
  # the server's coin addresses: secp256k1 keys; Keccak-256 and RIPEMD-160 (not in this OpenSSL)
  libsecp256k1-dev libcrypto++-dev
  # the server's HTTPS front end (Asio and Beast, header-only); cpp-httplib for the tests' clients
  libboost-dev libcpp-httplib-dev
  # the PostgreSQL store (scripts/local-postgres.sh makes throwaway clusters) and the balancer
  postgresql libpq-dev haproxy
  # headless runs with a real window
  xvfb xauth
  # the system browser for sign-in pages and links (xdg-open)
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
