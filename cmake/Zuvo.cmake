# Build helpers shared by every folder.
#
# zuvo_module(NAME <lib> [WIN32 | WIN32_TYPES] [DIRS <subfolders...>] [SOURCES <files...>]
#             [TESTS <files...>] [EXCLUDE <files...>] [LIBS <libs...>] [TEST_LIBS <libs...>])
#   Builds every *.cpp of the calling folder (or of each DIRS sub-folder) into the static
#   library <lib> and every tests/*.cpp beside them into one test program <lib>_tests.
#   SOURCES and TESTS name the files instead (relative to the folder); EXCLUDE drops files
#   from the folder's. TEST_PROGRAMS puts test files into programs of their own, one a topic, so
#   that the long Wine test programs run side by side: "<topic>: <test files...>" (repeated)
#   builds <lib>_<topic>_tests from those files; the other tests stay in <lib>_tests. A portable module gets a native GoogleTest program. A WIN32 module is
#   compiled against Wine's headers and its test program is a winelib program run headless
#   under Wine; it exists only in the Wine build. A WIN32_TYPES module uses Wine's headers for
#   the Win32 types and macros only and calls no Win32 function: it is portable, built in both
#   builds, and its tests run natively (under the sanitizers) and, in the Wine build, under Wine.

set(ZUVO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Wine's headers supply the Win32 types on their own (no _WIN32 defined, so the C library and
# GoogleTest keep their Linux paths); the calling conventions matter only to code that calls Win32.
# The Windows build takes the toolchain's own headers and conventions.
add_library(win32types INTERFACE)
if(NOT ZUVO_PE)
  target_include_directories(win32types SYSTEM INTERFACE /usr/include/wine/wine/windows)
  target_compile_definitions(win32types INTERFACE "__stdcall=__attribute__((ms_abi))"
                                                  "__cdecl=__attribute__((ms_abi))")
endif()

if(ZUVO_WINE)
  if(NOT ZUVO_PE)
    find_program(WINEGXX wineg++ REQUIRED)
  endif()
  find_program(WINE_PROGRAM wine REQUIRED)
  # Windows programs start through wine with Linux's address-space layout randomization off for
  # them (setarch -R). Debian's Wine has no preloader to reserve the addresses a Windows process
  # needs before anything else is mapped, so with a random layout now and then a start finds the
  # page of the shared user data (0x7ffe0000) taken (docs/testing.md): wine then ends at once with
  # exit code 1, its message ("failed to map the shared user data") hidden by WINEDEBUG=-all. With
  # a fixed layout every start maps alike. The scripts that run wine themselves do the same.
  find_program(SETARCH_PROGRAM setarch REQUIRED)
  set(ZUVO_WINE_RUN ${SETARCH_PROGRAM} -R ${WINE_PROGRAM})
  add_library(win32 INTERFACE)
  target_link_libraries(win32 INTERFACE win32types)
  if(ZUVO_PE)
    # The toolchain has no TWAIN header: Wine's, through one in a folder of the build that first
    # gives it the toolchain's Win32 headers in place of Wine's (which it names beside itself) and
    # Wine's name of the export attribute.
    file(WRITE ${CMAKE_BINARY_DIR}/twain/twain.h
      "#pragma once\n#include <windows.h>\n#define __WINE_WINBASE_H\n"
      "#ifndef DECLSPEC_EXPORT\n#define DECLSPEC_EXPORT __declspec(dllexport)\n#endif\n"
      "#include \"/usr/include/wine/wine/windows/twain.h\"\n")
    target_include_directories(win32 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/twain)
  endif()

  # Wine prefixes inside the build folder, each with one persistent server for the whole test run:
  # wineprefix, wineprefix-2, ... The test programs share a prefix's desktop (focus, activation and
  # the foreground window are the desktop's), so each program takes a prefix of its own for its run
  # and the programs run side by side, one a prefix. ZUVO_WINE_PREFIXES (at configure time) sets
  # their number; by default one a processor, six at most.
  set(ZUVO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  if(DEFINED ENV{ZUVO_WINE_PREFIXES})
    set(ZUVO_WINE_PREFIXES $ENV{ZUVO_WINE_PREFIXES})
  else()
    cmake_host_system_information(RESULT ZUVO_WINE_PREFIXES QUERY NUMBER_OF_LOGICAL_CORES)
    if(ZUVO_WINE_PREFIXES GREATER 6)
      set(ZUVO_WINE_PREFIXES 6)
    endif()
  endif()
  if(NOT ZUVO_WINE_PREFIXES GREATER 0)
    set(ZUVO_WINE_PREFIXES 1)
  endif()
  set(slots)
  foreach(i RANGE 1 ${ZUVO_WINE_PREFIXES})
    list(APPEND slots "{\"id\":\"${i}\",\"slots\":1}")
  endforeach()
  list(JOIN slots "," slots)
  file(WRITE ${CMAKE_BINARY_DIR}/wineprefixes.json
    "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"wineprefix\":[${slots}]}]}\n")
  # CTest hands each test that asks for a prefix the id of a free one (CTEST_RESOURCE_GROUP_0_...).
  file(WRITE ${CMAKE_BINARY_DIR}/wineprefixes.cmake
    "set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/wineprefixes.json)\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_BINARY_DIR}/wineprefixes.cmake)
  add_test(NAME wine_start COMMAND sh ${ZUVO_ROOT}/cmake/wine-fixture.sh start ${ZUVO_WINEPREFIX}
    ${ZUVO_WINE_PREFIXES})
  add_test(NAME wine_stop COMMAND sh ${ZUVO_ROOT}/cmake/wine-fixture.sh stop ${ZUVO_WINEPREFIX}
    ${ZUVO_WINE_PREFIXES})
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endif()

# Links a target as a winelib program (<name>.exe script plus <name>.exe.so); in the Windows
# build, as a Windows program <name>.exe.
function(zuvo_winelib_program target)
  if(ZUVO_PE)
    set_target_properties(${target} PROPERTIES SUFFIX ".exe")
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".exe"
      RULE_LAUNCH_LINK "sh ${ZUVO_ROOT}/cmake/wine-link.sh")
  endif()
  target_link_libraries(${target} PRIVATE win32)
endfunction()

# The command that runs a Win32 test program: a winelib program's <name>.exe is a launcher script
# of its own, a Windows program runs through wine.
if(ZUVO_PE)
  set(ZUVO_WIN32_RUN ${ZUVO_WINE_RUN})
else()
  set(ZUVO_WIN32_RUN)
endif()

# Precompiled headers (ZUVO_PCH), one a kind of target: the libraries of Win32 code or Win32 types,
# the portable libraries, the Win32 test programs and the native ones. Each is made once, by a
# target of its own that compiles nothing else, and every target of its kind takes it from there
# (REUSE_FROM): their compile flags are the same. They hold system and third-party headers only,
# so that no header of the project means anything else: the C++ library's most included headers;
# for the Win32 code <windows.h> and <commctrl.h> (which the class library's headers include); for
# the test programs GoogleTest. In the Windows build a Win32 test program's header starts with the
# POSIX calls of the tests, which the program otherwise takes ahead of its own files (-include): a
# precompiled header is of use only when nothing comes before it.
# The cross compiler's flow analysis takes a byte written into a vector a test has just sized
# (&bytes[294]) for a write past an empty region; the native builds' does not, and the sanitizer
# build checks those writes for real. Off for the Windows build's test programs.
set(ZUVO_PE_TEST_WARNINGS -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
# The Windows build's test programs compile their own code at -O1 (the program's libraries they
# test keep the release build's -O3): it needs no more, and -O3 made the tests a third of the
# processor time of a cold build.
set(ZUVO_PE_TEST_OPTIONS ${ZUVO_PE_TEST_WARNINGS} -O1)

if(ZUVO_PCH)
  set(ZUVO_PCH_STD <algorithm> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
                   <limits> <memory> <string> <vector>)
  set(ZUVO_PCH_WIN32 <windows.h> <commctrl.h>)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/empty.cpp CONTENT "")

  add_library(zuvo_pch OBJECT ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  target_precompile_headers(zuvo_pch PRIVATE ${ZUVO_PCH_STD})
  if(ZUVO_NATIVE_TESTS)
    # A program, as the test programs are: its code is compiled as a program's (-fPIE), not a library's.
    add_executable(zuvo_pch_tests ${CMAKE_BINARY_DIR}/pch/empty.cpp)
    target_link_libraries(zuvo_pch_tests PRIVATE GTest::gtest GTest::gtest_main)
    target_precompile_headers(zuvo_pch_tests PRIVATE ${ZUVO_PCH_STD} <gtest/gtest.h>)
  endif()
  # The Win32 libraries and those that use the Win32 types only (which mostly include <windows.h>).
  add_library(zuvo_pch_win32 OBJECT ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  target_link_libraries(zuvo_pch_win32 PRIVATE win32types)
  target_precompile_headers(zuvo_pch_win32 PRIVATE ${ZUVO_PCH_WIN32} ${ZUVO_PCH_STD})
  if(ZUVO_WINE)
    add_executable(zuvo_pch_win32_tests ${CMAKE_BINARY_DIR}/pch/empty.cpp)
    target_link_libraries(zuvo_pch_win32_tests PRIVATE GTest::gtest GTest::gtest_main)
    zuvo_winelib_program(zuvo_pch_win32_tests)
    set(posix_calls)
    if(ZUVO_PE)
      set(posix_calls ${ZUVO_ROOT}/platform/tests/posix_calls.h)
      target_compile_options(zuvo_pch_win32_tests PRIVATE ${ZUVO_PE_TEST_OPTIONS})
    endif()
    target_precompile_headers(zuvo_pch_win32_tests PRIVATE ${posix_calls} ${ZUVO_PCH_WIN32} ${ZUVO_PCH_STD}
                              <gtest/gtest.h>)
  endif()
endif()

# Makes a Win32 test program one (its precompiled header, or the POSIX calls of the tests in the
# Windows build, and its options there) and registers it with CTest, inside the shared Wine
# fixture; further arguments are the program's. It runs in a Wine prefix of its own for its run
# (cmake/wine-test.sh takes the one CTest hands it), so the programs run side by side without
# sharing a desktop. A program whose tests passed while some were skipped is listed as skipped
# (cmake/test-run.sh).
# Seconds each of the longest Wine test programs runs alone on an idle machine. ctest starts the
# costliest first; a fresh clone has no times of its own run, and on two processors a long program
# started last would run on alone at the end.
set(ZUVO_WINE_TEST_COSTS
  stitchtool_tests=100 zuvoshell_files_tests=110 stitchtool_guides_tests=80 zuvoshell_tests=70
  zuvoshell_tools_tests=70 interfacetool_tests=65 interfacetool_bars_tests=65 commands_tests=95
  stitchtool_change_tests=50 lettering_commands_shape_tests=50 editors_browser_tests=55
  library_tests=54 stitchtool_points_tests=40 zuvo_docview_tests=40 lettering_commands_tests=35)

function(zuvo_wine_test target)
  if(ZUVO_PCH)
    # Its precompiled header brings the POSIX calls in the Windows build.
    target_precompile_headers(${target} REUSE_FROM zuvo_pch_win32_tests)
  elseif(ZUVO_PE)
    # The POSIX calls the tests make for scratch folders and the environment, which a Windows
    # program's C runtime lacks.
    target_compile_options(${target} PRIVATE -include ${ZUVO_ROOT}/platform/tests/posix_calls.h)
  endif()
  if(ZUVO_PE)
    target_compile_options(${target} PRIVATE ${ZUVO_PE_TEST_OPTIONS})
  endif()
  add_test(NAME ${target} COMMAND sh ${ZUVO_ROOT}/cmake/wine-test.sh ${ZUVO_WINEPREFIX}
    sh ${ZUVO_ROOT}/cmake/test-run.sh ${ZUVO_WIN32_RUN} ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe ${ARGN})
  set_tests_properties(${target} PROPERTIES
    SKIP_RETURN_CODE 77
    FIXTURES_REQUIRED wine
    RESOURCE_GROUPS "wineprefix:1"
    TIMEOUT 600
    ENVIRONMENT "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  foreach(entry ${ZUVO_WINE_TEST_COSTS})
    if(entry MATCHES "^${target}=([0-9]+)$")
      set_tests_properties(${target} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# zuvo_program_test(<test name> <program target> [ARGS...])
#   Runs one of the build's programs as a test: in the Windows build through wine, in a test
#   prefix of the shared Wine fixture; elsewhere by itself.
function(zuvo_program_test name target)
  if(ZUVO_PE)
    add_test(NAME ${name} COMMAND sh ${ZUVO_ROOT}/cmake/wine-test.sh ${ZUVO_WINEPREFIX}
      ${ZUVO_WINE_RUN} $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_GROUPS "wineprefix:1"
      ENVIRONMENT "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  else()
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
  endif()
endfunction()

# zuvo_resources_beside(<test program targets...>)
#   Copies the program's resource library (ZuvoRes.dll) beside the test programs of a folder whose
#   code loads dialogs, menus and strings from it; nothing when none exists in this build.
function(zuvo_resources_beside)
  set(programs)
  foreach(target ${ARGN})
    if(TARGET ${target})
      list(APPEND programs ${target})
    endif()
  endforeach()
  if(NOT programs)
    return()
  endif()
  list(GET programs 0 first)
  set(resources ${CMAKE_BINARY_DIR}/Zuvo/ZuvoRes.dll)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/ZuvoRes.dll
    COMMAND ${CMAKE_COMMAND} -E copy ${resources} ${CMAKE_CURRENT_BINARY_DIR}/ZuvoRes.dll
    DEPENDS ${resources} ZuvoRes_dll VERBATIM)
  add_custom_target(${first}_resources ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/ZuvoRes.dll)
  foreach(target ${programs})
    add_dependencies(${target} ${first}_resources)
  endforeach()
endfunction()

function(zuvo_module)
  cmake_parse_arguments(M "WIN32;WIN32_TYPES" "NAME" "DIRS;SOURCES;TESTS;EXCLUDE;LIBS;TEST_LIBS;TEST_PROGRAMS"
                        ${ARGN})
  if(M_WIN32 AND NOT ZUVO_WINE)
    return()
  endif()
  if(NOT M_DIRS)
    set(M_DIRS .)
  endif()
  set(sources)
  set(tests)
  if(M_SOURCES OR M_TESTS)
    foreach(f ${M_SOURCES})
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
    foreach(f ${M_TESTS})
      list(APPEND tests ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
  else()
    foreach(dir ${M_DIRS})
      # The folder itself without "/." in the paths, so that EXCLUDE matches them.
      set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      if(dir STREQUAL ".")
        set(base ${CMAKE_CURRENT_SOURCE_DIR})
      endif()
      file(GLOB dir_sources CONFIGURE_DEPENDS ${base}/*.cpp)
      file(GLOB dir_tests CONFIGURE_DEPENDS ${base}/tests/*.cpp)
      list(APPEND sources ${dir_sources})
      list(APPEND tests ${dir_tests})
    endforeach()
  endif()
  foreach(f ${M_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    list(REMOVE_ITEM tests ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(sources)
    add_library(${M_NAME} STATIC ${sources})
    if(ZUVO_PCH AND (M_WIN32 OR M_WIN32_TYPES))
      target_precompile_headers(${M_NAME} REUSE_FROM zuvo_pch_win32)
    elseif(ZUVO_PCH)
      target_precompile_headers(${M_NAME} REUSE_FROM zuvo_pch)
    endif()
  else()
    add_library(${M_NAME} INTERFACE)
  endif()
  get_target_property(kind ${M_NAME} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${M_NAME} ${scope} ${ZUVO_ROOT})
  if(M_LIBS)
    target_link_libraries(${M_NAME} ${scope} ${M_LIBS})
  endif()
  if(M_WIN32)
    target_link_libraries(${M_NAME} ${scope} win32)
  elseif(M_WIN32_TYPES)
    target_link_libraries(${M_NAME} ${scope} win32types)
  endif()
  # The test files of each topic that has a program of its own, taken out of the module's program.
  set(topics)
  set(topic)
  foreach(item ${M_TEST_PROGRAMS})
    if(item MATCHES "^(.+):$")
      set(topic ${CMAKE_MATCH_1})
      list(APPEND topics ${topic})
      set(topic_tests_${topic})
      continue()
    endif()
    if(NOT topic)
      message(FATAL_ERROR "${M_NAME}: TEST_PROGRAMS names ${item} before any topic")
    endif()
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${item})
    list(REMOVE_ITEM tests ${file})
    list(APPEND topic_tests_${topic} ${file})
  endforeach()
  if(tests)
    zuvo_test_program(${M_NAME}_tests ${tests})
  endif()
  foreach(topic ${topics})
    zuvo_test_program(${M_NAME}_${topic}_tests ${topic_tests_${topic}})
  endforeach()
endfunction()

# One test program of a module, from zuvo_module (its variables M_...): under Wine for a Win32
# module (and a WIN32_TYPES one in the Wine build), natively otherwise.
macro(zuvo_test_program program)
  if(M_WIN32 OR (M_WIN32_TYPES AND ZUVO_WINE))
    add_executable(${program} ${ARGN})
    target_link_libraries(${program} PRIVATE ${M_NAME} ${M_TEST_LIBS} GTest::gtest GTest::gmock
                          GTest::gtest_main)
    zuvo_winelib_program(${program})
    zuvo_wine_test(${program})
  elseif(ZUVO_NATIVE_TESTS)
    add_executable(${program} ${ARGN})
    target_link_libraries(${program} PRIVATE ${M_NAME} ${M_TEST_LIBS} GTest::gtest GTest::gmock
                          GTest::gtest_main)
    if(ZUVO_PCH)
      target_precompile_headers(${program} REUSE_FROM zuvo_pch_tests)
    endif()
    add_test(NAME ${program} COMMAND sh ${ZUVO_ROOT}/cmake/test-run.sh $<TARGET_FILE:${program}>)
    set_tests_properties(${program} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
      ENVIRONMENT "ZUVO_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
  endif()
endmacro()
# zuvo_fuzz_target(NAME <name> LIBS <libs...>)
#   In the fuzz build (ZUVO_FUZZ): the libFuzzer program fuzz_<name> from fuzz/<name>.cpp, seeded
#   from fuzz/corpus/<name>/, and a test fuzz_<name> that replays the seeds and then fuzzes for
#   ZUVO_FUZZ_SECONDS with a fixed seed, so that a reader crashing on a known input fails the run.
#   New inputs go to <build>/fuzz/corpus/<name>/ and crashing ones to <build>/fuzz/crashes/<name>/.
function(zuvo_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "LIBS" ${ARGN})
  set(target fuzz_${F_NAME})
  add_executable(${target} ${ZUVO_ROOT}/fuzz/${F_NAME}.cpp)
  target_include_directories(${target} PRIVATE ${ZUVO_ROOT})
  target_link_libraries(${target} PRIVATE ${F_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${target})
  set(found ${CMAKE_BINARY_DIR}/fuzz/corpus/${F_NAME})
  set(crashes ${CMAKE_BINARY_DIR}/fuzz/crashes/${F_NAME})
  file(MAKE_DIRECTORY ${found} ${crashes})
  add_test(NAME ${target}
    COMMAND ${target} -seed=1 -max_total_time=${ZUVO_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=2560
            -artifact_prefix=${crashes}/ ${found} ${ZUVO_ROOT}/fuzz/corpus/${F_NAME})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/ButtonImages.cmake)
