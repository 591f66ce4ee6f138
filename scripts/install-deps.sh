#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the game.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev
  libsndfile1-dev libmpg123-dev libfftw3-dev
  libpng-dev libjpeg62-turbo-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  libsdl2-dev libx11-dev librsvg2-bin xvfb xauth xdotool
  libcpp-httplib-dev
  zenity
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
