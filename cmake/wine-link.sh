#!/bin/sh
# CMake link launcher for winelib programs: drops the compiler that CMake put first and
# links with wineg++ instead, which writes <name>.exe (a launcher script) and <name>.exe.so.
shift
exec wineg++ "$@"
