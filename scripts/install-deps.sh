#!/usr/bin/env bash
# Installs the Debian packages NorrikCAD needs to build, run and test, when any is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  libassimp-dev libmeshoptimizer-dev libtinygltf-dev libhwy-dev libfontconfig-dev
  xvfb xauth
  appstream desktop-file-utils
  fonts-liberation
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
