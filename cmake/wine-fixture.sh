#!/bin/sh
# Starts and stops the headless Wine of a test run.
#   start PREFIX: makes the prefix once (null display driver, no add-on downloads), then starts
#                 one persistent wineserver and Wine's services for the whole run.
#   stop PREFIX:  stops that server and everything it runs.
# Every output of the server and of the services goes to /dev/null: they outlive this script
# and would otherwise keep the test runner's pipes open.
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
case "$WINEPREFIX" in
  "$HOME/.wine"|"$HOME/.wine/") echo "refusing to use the user's own Wine prefix" >&2; exit 1 ;;
esac
case "$action" in
  start)
    if [ ! -f "$WINEPREFIX/.zuvo-ready" ]; then
      rm -rf "$WINEPREFIX"
      mkdir -p "$WINEPREFIX"
      wineboot -i </dev/null >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
      wineserver -w </dev/null >/dev/null 2>&1 || true
      touch "$WINEPREFIX/.zuvo-ready"
    fi
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1 || true
    echo "wine ready in $WINEPREFIX"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    echo "wine stopped"
    ;;
  *) echo "usage: $0 start|stop PREFIX" >&2; exit 2 ;;
esac
