#!/usr/bin/env bash
# Installs every package the build, the tests and the program need on a fresh Debian machine.
# Safe to run again: only missing packages are installed.
#   scripts/setup.sh                 installs the packages
#   scripts/setup.sh pe-deps [DIR]   also cross-builds the third-party libraries of the Windows
#                                    programs (libjpeg, libtiff, GoogleTest) from Debian's sources
#                                    into the prefix DIR (default build-pe/deps)
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config clang-format
  clang libclang-rt-dev
  libgtest-dev libgmock-dev
  zlib1g-dev libtiff-dev libjpeg-dev
  wine wine64 wine64-tools libwine-dev fonts-dejavu-core fonts-wine
  librsvg2-bin imagemagick
  xvfb x11-apps xdotool
  # the journeys' screens: the window state a window manager would keep (scripts/wmstate.py)
  python3-xlib
  dosfstools mtools
  # the outline export's tests read the DXF files back with ezdxf
  python3-ezdxf
  # the Windows programs: the MinGW-w64 cross compiler, its zlib, GoogleTest's sources, and what
  # unpacks Debian's source packages of libjpeg and libtiff
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev unzip zip
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# apt-get source needs a deb-src entry: a copy of the system's main Debian entry.
add_source_entry() {
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || return 0
  grep -q '^Types:.*deb-src' "$list" && return 0
  echo "Adding a deb-src entry to $list"
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs: *http:\/\/deb.debian.org\/debian\n/ { sub(/Types: *deb/, "Types: deb-src"); print; exit }' \
    "$list" | $SUDO tee -a "$list" >/dev/null
  $SUDO apt-get update
}
add_source_entry

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Cross-builds libjpeg, libtiff and GoogleTest for the Windows programs as static libraries into
# the prefix $1, from Debian's source packages (libjpeg-turbo, tiff) and /usr/src/googletest.
# zlib is the toolchain's own (libz-mingw-w64-dev). Done once a build folder; a finished prefix is
# also kept in the user's cache (ZUVO_CACHE, by default ~/.cache/zuvo), under a key of the
# toolchain's and the sources' versions and of this script, so that a fresh checkout copies it.
pe_deps_complete() {
  [ -f "$1/lib/libtiff.a" ] && [ -f "$1/lib/libjpeg.a" ] && [ -f "$1/lib/libgtest.a" ]
}
pe_deps() {
  local prefix src root toolchain key cache
  root=$(cd "$(dirname "$0")/.." && pwd)
  prefix=$(mkdir -p "$1" && cd "$1" && pwd)
  src=$prefix/src
  toolchain=$root/cmake/mingw-w64.cmake
  if pe_deps_complete "$prefix"; then
    echo "pe-deps: $prefix is complete"
    return 0
  fi
  key=$({ x86_64-w64-mingw32-g++-posix --version | head -1
          dpkg-query -W -f='${Version}\n' libjpeg62-turbo-dev libtiff-dev googletest
          cat "$root/scripts/setup.sh" "$toolchain"; } | sha256sum | cut -c1-16)
  cache=${ZUVO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zuvo}/pe-deps-$key
  if pe_deps_complete "$cache"; then
    cp -a "$cache/." "$prefix/"
    echo "pe-deps: $prefix copied from $cache"
    return 0
  fi
  mkdir -p "$src"
  local jobs=${ZUVO_JOBS:-3}
  local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZUVO_PE_DEPS="$prefix"
                -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
  (
    cd "$src"
    if ! ls -d libjpeg-turbo-*/ >/dev/null 2>&1; then apt-get source libjpeg-turbo; fi
    if ! ls -d tiff-*/ >/dev/null 2>&1; then apt-get source tiff; fi
  )
  local jpeg tiff
  jpeg=$(ls -d "$src"/libjpeg-turbo-*/ | head -1)
  tiff=$(ls -d "$src"/tiff-*/ | head -1)
  # libjpeg without its assembly (no nasm needed); the C code is what the program uses.
  cmake -S "$jpeg" -B "$src/build-jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
  cmake --build "$src/build-jpeg" -j"$jobs" --target install
  # libtiff with zlib and libjpeg only: the codecs the program reads and writes.
  cmake -S "$tiff" -B "$src/build-tiff" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF \
    -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dtiff-deprecated=OFF -Dcxx=OFF \
    -Dzlib=ON -Djpeg=ON -Dold-jpeg=OFF -Djpeg12=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF \
    -Dwebp=OFF -Dlibdeflate=OFF -Dpixarlog=ON \
    -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
  cmake --build "$src/build-tiff" -j"$jobs" --target install
  # GoogleTest and GoogleMock.
  cmake -S /usr/src/googletest -B "$src/build-gtest" "${common[@]}" -DBUILD_SHARED_LIBS=OFF \
    -Dgtest_disable_pthreads=OFF
  cmake --build "$src/build-gtest" -j"$jobs" --target install
  # Into the cache under a fresh name first, so that a run side by side never copies half of it.
  local staged
  if mkdir -p "$(dirname "$cache")" && staged=$(mktemp -d "$cache.XXXXXX"); then
    (cd "$prefix" && tar --exclude=./src -cf - .) | (cd "$staged" && tar -xf -) &&
      mv -T "$staged" "$cache" 2>/dev/null || rm -rf "$staged"
  fi
}

if [ "${1:-}" = "pe-deps" ]; then
  pe_deps "${2:-build-pe/deps}"
fi
