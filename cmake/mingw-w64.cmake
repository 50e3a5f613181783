# Toolchain for the Windows programs: Debian's MinGW-w64 cross compiler for x86-64 with POSIX
# threads (package g++-mingw-w64-x86-64-posix). The third-party libraries cross-built for it
# (scripts/setup.sh pe-deps) live in a prefix under the build folder, <build>/deps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZUVO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUVO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ZUVO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZUVO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The deps prefix first, then the toolchain's own folder (zlib); programs come from the host.
if(NOT ZUVO_PE_DEPS)
  set(ZUVO_PE_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
set(CMAKE_FIND_ROOT_PATH ${ZUVO_PE_DEPS} /usr/${ZUVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
