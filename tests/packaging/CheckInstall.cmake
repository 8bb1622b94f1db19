# Installs the build into a fresh prefix and checks what lands there: exactly the program (whose
# run path leads to its model reader program), its launcher entry, AppStream file, icons and
# examples; the icons' sizes; the launcher entry and the AppStream file valid where the validators
# exist. Then starts the installed program once with a home of its own and checks that it made
# the user's folders with the examples and wrote nothing under the prefix.
#   cmake -DBUILD=<build tree> -DWORK=<scratch folder> -P CheckInstall.cmake
set(app org.norrikcad.NorrikCAD)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
  bin/NorrikCAD
  lib/norrikcad/norrik-model-reader
  share/applications/${app}.desktop
  share/metainfo/${app}.metainfo.xml
  share/doc/norrikcad/copyright
  share/doc/norrikcad/changelog.gz
  share/icons/hicolor/scalable/apps/${app}.svg
  share/norrikcad/examples/Materials/Global.mat
  share/norrikcad/examples/Objects/Courtyard.lig
  share/norrikcad/examples/Objects/Courtyard.obj
  share/norrikcad/examples/Objects/House.lig
  share/norrikcad/examples/Objects/House.obj
  share/norrikcad/examples/Textures/Brick.bmp
  share/norrikcad/examples/Textures/Examples.tex
  share/norrikcad/examples/Textures/Grass.bmp
  share/norrikcad/examples/Textures/RoofTiles.bmp
  share/norrikcad/examples/Textures/Wood.bmp)
set(sizes 16 24 32 48 64 128 256)
foreach(size IN LISTS sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${app}.png)
endforeach()

function(check_tree label root expected_files)
  file(GLOB_RECURSE found RELATIVE ${root} ${root}/*)
  list(SORT found)
  set(want ${expected_files})
  list(SORT want)
  if(NOT found STREQUAL want)
    message(FATAL_ERROR "${label}:\n found    ${found}\n expected ${want}")
  endif()
endfunction()
check_tree("installed files" ${prefix} "${expected}")
include(${CMAKE_CURRENT_LIST_DIR}/ReaderFound.cmake)
check_reader_found(${prefix}/bin/NorrikCAD)

# A PNG's width and height are the big-endian words at bytes 16 and 20.
foreach(size IN LISTS sizes)
  file(READ ${prefix}/share/icons/hicolor/${size}x${size}/apps/${app}.png header HEX OFFSET 16
       LIMIT 8)
  string(SUBSTRING ${header} 0 8 w)
  string(SUBSTRING ${header} 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size} px icon is ${w} x ${h}")
  endif()
endforeach()

file(READ ${prefix}/share/icons/hicolor/scalable/apps/${app}.svg svg)
if(NOT svg MATCHES "^<\\?xml[^\n]*\n<svg xmlns=\"http://www.w3.org/2000/svg\"" OR
   NOT svg MATCHES "</svg>\n$")
  message(FATAL_ERROR "the icon is no SVG document")
endif()

file(READ ${prefix}/share/applications/${app}.desktop desktop)
foreach(line "Exec=NorrikCAD %f" "Icon=${app}" "Type=Application" "Categories=Graphics;3DGraphics;"
             "MimeType=model/obj;")
  if(NOT desktop MATCHES "\n${line}\n")
    message(FATAL_ERROR "the launcher entry lacks ${line}")
  endif()
endforeach()

find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} ${prefix}/share/applications/${app}.desktop
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "desktop-file-validate refused the launcher entry")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
                          ${prefix}/share/metainfo/${app}.metainfo.xml RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "appstreamcli refused the AppStream file")
  endif()
endif()

# The licence travels with the program: MIT in the AppStream file, the copyright file in Debian's
# machine-readable format with the licence text of LICENSE.
file(READ ${prefix}/share/metainfo/${app}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>MIT</project_license>")
  message(FATAL_ERROR "the AppStream file does not name the MIT License")
endif()
file(READ ${prefix}/share/doc/norrikcad/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nCopyright: [0-9]+ The NorrikCAD developers\nLicense: Expat\n"
   OR NOT copyright MATCHES "\n Permission is hereby granted, free of charge,")
  message(FATAL_ERROR "the copyright file is not in Debian's copyright format:\n${copyright}")
endif()

# The installed program, started once as a new user would.
include(${CMAKE_CURRENT_LIST_DIR}/StartOnce.cmake)
start_once(${prefix}/bin/NorrikCAD ${WORK})
check_tree("files under the prefix after a start" ${prefix} "${expected}")
message(STATUS "installed files, launcher entry, AppStream file, icons and first start are right")
