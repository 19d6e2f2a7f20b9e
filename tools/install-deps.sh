#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need. Safe to run again.
set -euo pipefail

packages=(
  build-essential g++ clang lld ccache cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri libgbm-dev
  libopenal-dev libopenal1
  libcurl4-openssl-dev libssl-dev zlib1g-dev libpng-dev libwebp-dev libfreetype-dev
  libqrencode-dev lzma-dev libjpeg-dev libicu-dev fonts-dejavu-core fonts-noto-color-emoji
  libcpp-httplib-dev libsimdjson-dev libenet-dev
  libclang-rt-14-dev
  zbar-tools
  libmpfr-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
