#!/bin/sh
# Makes a Wine prefix for the program, its test programs or its journeys, unless it is made already:
#   wine-prefix.sh PREFIX [--fonts]
# Wine copies every system DLL of its own into a new prefix (about 670 MB); a test run makes a
# prefix a test lane and a journey lane and one for the package, which filled the disk of smaller
# machines. Here the system DLLs of a new prefix become links to Wine's installed files (the same
# bytes), about 20 MB a prefix. Since an update of the prefix would write Wine's new DLLs through
# those links, the prefix never updates itself: it records the Wine version it was made with, and a
# prefix of another version (or one made before) is updated here with the links taken out first.
# --fonts also links Wine's own fonts into it (Marlett draws the caption buttons, Tahoma the
# dialogs), for programs shown on a screen.
set -eu
# Wine and all it starts run with a fixed address-space layout (cmake/Zuvo.cmake says why).
[ $((0x$(cat /proc/self/personality) & 0x40000)) -ne 0 ] || exec setarch -R sh "$0" "$@"
prefix=$1
fonts=${2:-}
case "$prefix" in
  "" | / | "$HOME" | "$HOME/" | "$HOME/.wine" | "$HOME/.wine/")
    echo "wine-prefix: refusing to make a prefix in '$prefix'" >&2
    exit 1
    ;;
esac
version=$(wine --version 2>/dev/null || echo unknown)
marker=$prefix/.zuvo-prefix

make_prefix() {
  export WINEPREFIX=$prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml='
  # Wine's own PE files, where its packages put them.
  dlls=
  for d in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows \
    /usr/lib64/wine/x86_64-windows /usr/local/lib/wine/x86_64-windows; do
    if [ -f "$d/kernel32.dll" ]; then dlls=$d; break; fi
  done
  if [ -f "$prefix/system.reg" ]; then
    # A prefix of another Wine version, or one made before its files were links: Wine updates it
    # (its settings and files stay), after the links are gone so that nothing is written through
    # them.
    [ -z "$dlls" ] || find "$prefix/drive_c" -type l -lname "$dlls/*" -delete 2>/dev/null || true
    rm -f "$prefix/.update-timestamp"
    wineboot -u </dev/null >/dev/null 2>&1 || true
  else
    mkdir -p "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 || true
  fi
  wineserver -w </dev/null >/dev/null 2>&1 || true
  [ -d "$prefix/drive_c/windows/system32" ] || { echo "wine-prefix: wineboot made no prefix in $prefix" >&2; exit 1; }

  # Every file of drive C: but the printer spool's: its driver folder is written when a printer is
  # installed, and a write through a link would reach Wine's own file.
  if [ -n "$dlls" ]; then
    find "$prefix/drive_c" -path "$prefix/drive_c/windows/system32/spool" -prune -o -type f -print |
      while IFS= read -r f; do
        own=$dlls/${f##*/}
        if [ -f "$own" ] && cmp -s "$f" "$own"; then ln -sf "$own" "$f"; fi
      done
  fi
  # Wine reads "disable" (exactly that) as: never update this prefix.
  printf disable >"$prefix/.update-timestamp"
  printf '%s\n' "$version" >"$marker"
}

[ -f "$marker" ] && [ "$(cat "$marker")" = "$version" ] || make_prefix
if [ "$fonts" = --fonts ] && [ ! -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ]; then
  for f in /usr/share/wine/fonts/*.ttf; do [ -f "$f" ] && ln -sf "$f" "$prefix/drive_c/windows/Fonts/"; done
fi
