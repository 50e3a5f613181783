#!/bin/sh
# Runs one winelib test program in the Wine prefix CTest handed it:
#   wine-test.sh BASE PROGRAM [ARGS...]
# CTest names a free prefix in CTEST_RESOURCE_GROUP_0_WINEPREFIX ("id:N,slots:1"); prefix 1 is BASE,
# prefix N is BASE-N (cmake/wine-fixture.sh makes them all). Without it (the program run by hand
# through ctest without a resource file) the program takes BASE.
set -eu
base=$1
shift
id=1
case "${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}" in
  id:*) id=${CTEST_RESOURCE_GROUP_0_WINEPREFIX#id:}; id=${id%%,*} ;;
esac
if [ "$id" = 1 ]; then WINEPREFIX=$base; else WINEPREFIX=$base-$id; fi
export WINEPREFIX
exec "$@"
