#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running need, when any of
# them is missing; `scripts/deps.sh test` adds what the whole test run needs
# (the Windows cross-compiler and Wine, clang for the fuzz targets, lintian);
# `scripts/deps.sh windows` only what the Windows cross-build and its tests
# under Wine need; `scripts/deps.sh package` what building the Debian package
# needs. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk
)
if [ "${1:-}" = test ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
    clang libclang-rt-14-dev
    dpkg-dev lintian zip file
  )
fi
if [ "${1:-}" = package ]; then
  packages+=(dpkg-dev lintian)
fi

# What scripts/build-windows.sh and scripts/test-windows.sh need, and no more.
if [ "${1:-}" = windows ]; then
  packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth fonts-noto-cjk zip)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
