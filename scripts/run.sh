#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it on the screen named by $DISPLAY, in a Wine
# prefix of its own (build/run-prefix; never ~/.wine). Extra arguments go to the program.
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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVO_WINE=ON -DZUVO_NATIVE_TESTS=OFF
cmake --build build --target zuvo_program -j 4

export WINEPREFIX="$root/build/run-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$WINEPREFIX/.zuvo-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || true
  wineserver -w
  # Wine's own fonts (Marlett draws the caption buttons, Tahoma the dialogs) into the prefix.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  touch "$WINEPREFIX/.zuvo-ready"
fi
exec "$root/build/Zuvo/Zuvo.exe" "${args[@]}"
