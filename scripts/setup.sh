#!/usr/bin/env bash
# Installs every package the build, the tests and the program need on a fresh Debian machine.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config clang-format
  clang libclang-rt-dev
  libgtest-dev libgmock-dev
  zlib1g-dev libtiff-dev libjpeg-dev
  wine wine64 wine64-tools libwine-dev fonts-dejavu-core fonts-wine
  librsvg2-bin imagemagick
  xvfb x11-apps xdotool
  dosfstools mtools
  # the outline export's tests read the DXF files back with ezdxf
  python3-ezdxf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
