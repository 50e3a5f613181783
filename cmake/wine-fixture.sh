#!/bin/sh
# Starts and stops the headless Wine of a test run.
#   start PREFIX [N]: makes the prefixes PREFIX, PREFIX-2, ... PREFIX-N once (cmake/wine-prefix.sh;
#                     null display driver, no add-on downloads), side by side, then starts in each one persistent
#                     wineserver and Wine's services for the whole run.
#   stop PREFIX [N]:  stops those servers and everything they run.
# Every output of the server and of the services goes to /dev/null: they outlive this script
# and would otherwise keep the test runner's pipes open.
set -eu
# Wine and all it starts run with a fixed address-space layout (cmake/Zuvo.cmake says why).
[ $((0x$(cat /proc/self/personality) & 0x40000)) -ne 0 ] || exec setarch -R sh "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)
action=$1
base=$2
count=${3:-1}
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
case "$base" in
  "$HOME/.wine"|"$HOME/.wine/") echo "refusing to use the user's own Wine prefix" >&2; exit 1 ;;
esac

# One prefix: made once, then its server and services started.
start_one() {
  export WINEPREFIX=$1
  sh "$here/wine-prefix.sh" "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/.zuvo-ready" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.zuvo-ready"
  fi
  # A server still running in the prefix (a run broken off before its stop) serves as well: -p then
  # fails, and the run goes on with that one.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  # A test program that crashes ends with its backtrace in its output, instead of waiting for an
  # answer to Wine's crash dialog on the null display until the test's time is up.
  if [ ! -f "$WINEPREFIX/.zuvo-crash-ends" ]; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 &&
      touch "$WINEPREFIX/.zuvo-crash-ends"
  fi
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

prefix_of() { if [ "$1" = 1 ]; then echo "$base"; else echo "$base-$1"; fi; }

case "$action" in
  start)
    pids=
    for i in $(seq 1 "$count"); do
      start_one "$(prefix_of "$i")" &
      pids="$pids $!"
    done
    for p in $pids; do wait "$p"; done
    for i in $(seq 1 "$count"); do
      [ -f "$(prefix_of "$i")/.zuvo-ready" ] || { echo "no Wine prefix $(prefix_of "$i")" >&2; exit 1; }
    done
    echo "wine ready in $count prefixes from $base"
    ;;
  stop)
    for i in $(seq 1 "$count"); do
      WINEPREFIX=$(prefix_of "$i") wineserver -k </dev/null >/dev/null 2>&1 || true
    done
    echo "wine stopped"
    ;;
  *) echo "usage: $0 start|stop PREFIX [COUNT]" >&2; exit 2 ;;
esac
