# Resource libraries: a resource script compiled by wrc and linked by our own tool resdll
# (platform/tools) into a resource-only PE DLL, which the program loads by name and makes its
# resource handle. resdll copies every resource's bytes as wrc wrote them (the mingw windres
# misreads tool-bar resources).
#
# zuvo_resource_dll(NAME <dll name without .dll> RC <script> DESTINATIONS <dir...> [DEPENDS <files...>]
#                   [INCLUDES <dir...>])
#   Builds <dir>/<name>.dll for every destination folder (e.g. beside each program that loads it)
#   and a target <name>_dll that the programs depend on. The script may include files relative to
#   the repository root (platform/mfc/afxres.h), to its own folder and to the INCLUDES folders
#   (files made by the build, such as its bitmaps).

find_program(ZUVO_WRC wrc)

function(zuvo_resource_dll)
  cmake_parse_arguments(R "" "NAME;RC" "DESTINATIONS;DEPENDS;INCLUDES" ${ARGN})
  if(NOT ZUVO_WRC)
    message(FATAL_ERROR "zuvo_resource_dll needs wrc (wine64-tools/libwine-dev)")
  endif()
  get_filename_component(rc ${R_RC} ABSOLUTE)
  get_filename_component(rcdir ${rc} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${R_NAME}.res)
  set(dll ${CMAKE_CURRENT_BINARY_DIR}/${R_NAME}.dll)
  set(includes "")
  foreach(dir ${R_INCLUDES})
    list(APPEND includes -I${dir})
  endforeach()
  add_custom_command(OUTPUT ${dll}
    COMMAND ${ZUVO_WRC} -I/usr/include/wine/wine/windows -I${ZUVO_ROOT} -I${rcdir} ${includes} -o ${res} ${rc}
    COMMAND ${ZUVO_RESDLL} ${res} ${dll}
    DEPENDS ${rc} ${R_DEPENDS} resdll
    COMMENT "Resource library ${R_NAME}.dll"
    VERBATIM)
  set(outputs ${dll})
  foreach(dest ${R_DESTINATIONS})
    if(NOT dest STREQUAL CMAKE_CURRENT_BINARY_DIR)
      add_custom_command(OUTPUT ${dest}/${R_NAME}.dll
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
        COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${dest}/${R_NAME}.dll
        DEPENDS ${dll}
        VERBATIM)
      list(APPEND outputs ${dest}/${R_NAME}.dll)
    endif()
  endforeach()
  add_custom_target(${R_NAME}_dll ALL DEPENDS ${outputs})
endfunction()

# zuvo_program_resources(<target> <script> [<files the script reads>...])
#   Compiles the script with wrc and links its resources into the winelib program <target>
#   itself, where the program finds them in its own module (GetModuleHandle(NULL)). The script's
#   files are named relative to its folder.
function(zuvo_program_resources target rc)
  get_filename_component(rc ${rc} ABSOLUTE)
  get_filename_component(rcdir ${rc} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_own.res)
  add_custom_command(OUTPUT ${res}
    COMMAND ${ZUVO_WRC} -I/usr/include/wine/wine/windows -I${rcdir} -o ${res} ${rc}
    WORKING_DIRECTORY ${rcdir}
    DEPENDS ${rc} ${ARGN}
    COMMENT "Resources of ${target}"
    VERBATIM)
  if(ZUVO_PE)
    # The Windows linker takes the resources as an object file.
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_own_res.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_RC_COMPILER} -J res -O coff -i ${res} -o ${obj}
      DEPENDS ${res}
      VERBATIM)
    set(res ${obj})
  endif()
  add_custom_target(${target}_own_res DEPENDS ${res})
  add_dependencies(${target} ${target}_own_res)
  target_link_libraries(${target} PRIVATE ${res})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${res})
endfunction()
