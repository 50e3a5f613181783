# Button images of a resource library: small SVG drawings rendered into 24-bit BMP files at build
# time, which the resource script includes by name from the output folder.
#
# zuvo_button_images(RC <script> TABLE <table> DRAWINGS <dir> OUTPUT_DIR <dir> BITMAPS <variable>)
#   Reads the script's BITMAP and TOOLBAR resources (the script stays the one place that says
#   which bitmap id holds which file):
#   - a bitmap with a TOOLBAR of the same id (16 x 15 buttons) is that bar's strip: one picture per
#     button in button order, separators skipped; the table names the drawing of each button's
#     command ("command <id> <drawing>", "-" for an empty button face);
#   - any other bitmap whose file is <drawing>.bmp, with <drawing>.svg in the drawings folder, is
#     that one drawing.
#   Each drawing is rendered at the size its svg element gives (16 x 15 for the strips) by
#   rsvg-convert over the classic button-face grey (192, 192, 192) and written by ImageMagick's
#   convert as a BMP with a colour table (a picture this small has fewer than 256 colours, so
#   nothing is lost): the bars load their bitmaps with the 3-D colours mapped, which replaces that
#   grey in the colour table by the face colour of the system, and Windows maps only bitmaps with a
#   colour table so. The variable receives the BMP files, for the resource
#   library to depend on.

find_program(ZUVO_RSVG_CONVERT rsvg-convert)
find_program(ZUVO_IM_CONVERT convert)

function(zuvo_button_images)
  cmake_parse_arguments(B "" "RC;TABLE;DRAWINGS;OUTPUT_DIR;BITMAPS" "" ${ARGN})
  if(NOT ZUVO_RSVG_CONVERT OR NOT ZUVO_IM_CONVERT)
    message(FATAL_ERROR "The button images need rsvg-convert (librsvg2-bin) and convert (imagemagick): "
                        "run scripts/setup.sh")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${B_RC} ${B_TABLE})

  file(STRINGS ${B_TABLE} rows REGEX "^command ")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^command +([0-9]+) +([-a-z0-9]+) *$")
      message(FATAL_ERROR "${B_TABLE}: cannot read \"${row}\"")
    endif()
    set(drawing_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()

  file(STRINGS ${B_RC} lines REGEX "^[0-9A-Z_]+ +(BITMAP|TOOLBAR)|^[ \t]*(BUTTON|END)([ \t]|$)")
  set(bitmaps "")
  set(bar "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9A-Z_]+) +BITMAP +\"([^\"]+)\"")
      list(APPEND bitmaps ${CMAKE_MATCH_1})
      set(file_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^([0-9A-Z_]+) +TOOLBAR +16, *15")
      set(bar ${CMAKE_MATCH_1})
      set(is_bar_${bar} TRUE)
      set(buttons_of_${bar} "")
    elseif(line MATCHES "^([0-9A-Z_]+) +TOOLBAR")
      message(FATAL_ERROR "${B_RC}: tool bar ${CMAKE_MATCH_1} is not of 16 x 15 buttons")
    elseif(bar AND line MATCHES "BUTTON +([0-9]+)")
      list(APPEND buttons_of_${bar} ${CMAKE_MATCH_1})
    elseif(line MATCHES "END")
      set(bar "")
    endif()
  endforeach()

  set(out ${B_OUTPUT_DIR})
  set(rendered "")
  set(outputs "")
  foreach(id IN LISTS bitmaps)
    set(file ${file_of_${id}})
    set(parts "")
    if(is_bar_${id})
      foreach(command IN LISTS buttons_of_${id})
        if(NOT DEFINED drawing_of_${command})
          message(FATAL_ERROR "${B_TABLE}: no drawing for command ${command} of tool bar ${id}")
        endif()
        list(APPEND parts ${drawing_of_${command}})
      endforeach()
    elseif(file MATCHES "^([-a-z0-9]+)\\.bmp$")
      # The match is read after the test: ${CMAKE_MATCH_1} inside the test would be the last one's.
      if(NOT EXISTS ${B_DRAWINGS}/${CMAKE_MATCH_1}.svg)
        continue()
      endif()
      set(parts ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    if(${out}/${file} IN_LIST outputs)
      continue()
    endif()
    set(inputs "")
    set(pictures "")
    foreach(drawing IN LISTS parts)
      if(drawing STREQUAL "-")
        list(APPEND inputs -size 16x15 "xc:#c0c0c0")
        continue()
      endif()
      set(svg ${B_DRAWINGS}/${drawing}.svg)
      if(NOT EXISTS ${svg})
        message(FATAL_ERROR "No drawing ${svg} for bitmap ${id}")
      endif()
      set(png ${out}/drawings/${drawing}.png)
      if(NOT drawing IN_LIST rendered)
        list(APPEND rendered ${drawing})
        # The drawing's own size: 16 x 15 for the buttons, other sizes for single bitmaps.
        file(READ ${svg} head LIMIT 160)
        if(NOT head MATCHES "<svg[^>]* width=\"([0-9]+)\" height=\"([0-9]+)\"")
          message(FATAL_ERROR "${svg}: no width and height on its svg element")
        endif()
        set(size --width ${CMAKE_MATCH_1} --height ${CMAKE_MATCH_2})
        if(is_bar_${id} AND NOT "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}" STREQUAL "16x15")
          message(FATAL_ERROR "${svg}: a tool-bar strip's drawing is 16 x 15")
        endif()
        add_custom_command(OUTPUT ${png}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/drawings
          COMMAND ${ZUVO_RSVG_CONVERT} ${size} "--background-color=#c0c0c0" -o ${png} ${svg}
          DEPENDS ${svg}
          VERBATIM)
      endif()
      list(APPEND inputs ${png})
      list(APPEND pictures ${png})
    endforeach()
    add_custom_command(OUTPUT ${out}/${file}
      COMMAND ${ZUVO_IM_CONVERT} ${inputs} +append -alpha off -type palette -compress none BMP3:${out}/${file}
      DEPENDS ${pictures}
      COMMENT "Button images ${file}"
      VERBATIM)
    list(APPEND outputs ${out}/${file})
  endforeach()
  set(${B_BITMAPS} ${outputs} PARENT_SCOPE)
endfunction()
