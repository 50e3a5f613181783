#!/bin/sh
# Runs a test program for CTest and passes its exit code on, except that a run whose tests all
# passed while some were skipped (GoogleTest's "[  SKIPPED ]") ends with 77: CTest then lists the
# program as skipped, not as passed, and its output names the tests skipped and why.
log=$(mktemp) || exit 1
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \]' "$log"; then
  status=77
fi
rm -f "$log"
exit "$status"
