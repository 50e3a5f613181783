#!/bin/sh
# Starts the program headless in the test prefix, waits for its main window ("Zuvo"), closes it
# and checks that the program ends with exit code 0.
#   smoke.sh ZUVO_EXE CLOSEWINDOW_EXE [RUNNER...]
# RUNNER (wine for Windows programs) goes before each program; a winelib program runs by itself.
set -u
zuvo=$1
closer=$2
shift 2
"$@" "$zuvo" </dev/null >/dev/null 2>&1 &
pid=$!
if ! "$@" "$closer" Zuvo 60; then
  kill "$pid" 2>/dev/null
  echo "the program showed no main window" >&2
  exit 1
fi
# The program must end by itself once its main window is closed.
i=0
while kill -0 "$pid" 2>/dev/null; do
  i=$((i + 1))
  if [ "$i" -gt 300 ]; then
    kill "$pid" 2>/dev/null
    echo "the program did not end after its main window was closed" >&2
    exit 1
  fi
  sleep 0.1
done
wait "$pid"
status=$?
echo "exit code $status"
exit $status
