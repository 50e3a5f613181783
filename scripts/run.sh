#!/usr/bin/env bash
# Sets up the machine, builds the program as a Windows program (build-pe/Zuvo/Zuvo.exe) and starts
# it through wine on the screen named by $DISPLAY, in a Wine prefix of its own (build-pe/run-prefix;
# never ~/.wine). Extra arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A file named on the command line goes to the program by its Windows path (drive Z: is the root),
# taken from where the command was given.
args=()
for arg in "$@"; do
  if [ -e "$arg" ]; then
    args+=("Z:$(realpath "$arg" | tr / '\\')")
  else
    args+=("$arg")
  fi
done
cd "$root"

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No screen: DISPLAY is not set. To run the program on a virtual screen and take a screenshot:
  sudo apt-get install xvfb x11-apps imagemagick
  Xvfb :99 -screen 0 1280x1024x24 &
  DISPLAY=:99 ./scripts/run.sh &
  sleep 20; xwd -root -display :99 -out shot.xwd && convert shot.xwd shot.png
MSG
  exit 1
fi

bash scripts/setup.sh
bash scripts/setup.sh pe-deps build-pe/deps
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S . -B build-pe -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
cmake --build build-pe --target zuvo_program -j "$(nproc)"

export WINEPREFIX="$root/build-pe/run-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
sh cmake/wine-prefix.sh "$WINEPREFIX" --fonts
# With the address-space layout fixed (setarch -R; why: cmake/Zuvo.cmake).
exec setarch -R wine "$root/build-pe/Zuvo/Zuvo.exe" "${args[@]}"
