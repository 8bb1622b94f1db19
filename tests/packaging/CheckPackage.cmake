# Builds the Debian package of the build tree and checks its fields and contents.
#   cmake -DBUILD=<build tree> -DWORK=<scratch folder> -DDPKG_DEB=<dpkg-deb> -P CheckPackage.cmake
set(app org.norrikcad.NorrikCAD)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${said}")
endif()
file(GLOB packages ${WORK}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${packages}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-deb cannot read the package")
endif()
set(want_fields
  "Package: norrikcad\nDepends: libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6opengl6, libfontconfig1, libhwy1, libassimp5, libmeshoptimizer2d, qt6-image-formats-plugins, libtinygltf2d, libgl1-mesa-dri, libglx-mesa0, fonts-liberation\n")
if(NOT fields STREQUAL want_fields)
  message(FATAL_ERROR "package fields:\n${fields}expected:\n${want_fields}")
endif()

# The long description says what the program is for.
execute_process(COMMAND ${DPKG_DEB} --field ${packages} Description OUTPUT_VARIABLE description)
if(NOT description MATCHES "^Editor for 3D scenes of textured, lit polygons\n NorrikCAD is a desktop editor")
  message(FATAL_ERROR "the package's description has no long part:\n${description}")
endif()

# The files (not the folders) the package installs, without their modes and dates.
execute_process(COMMAND ${DPKG_DEB} --contents ${packages} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
list(SORT files)
set(want
  ./usr/bin/NorrikCAD
  ./usr/lib/norrikcad/norrik-model-reader
  ./usr/share/applications/${app}.desktop
  ./usr/share/icons/hicolor/128x128/apps/${app}.png
  ./usr/share/icons/hicolor/16x16/apps/${app}.png
  ./usr/share/icons/hicolor/24x24/apps/${app}.png
  ./usr/share/icons/hicolor/256x256/apps/${app}.png
  ./usr/share/icons/hicolor/32x32/apps/${app}.png
  ./usr/share/icons/hicolor/48x48/apps/${app}.png
  ./usr/share/icons/hicolor/64x64/apps/${app}.png
  ./usr/share/icons/hicolor/scalable/apps/${app}.svg
  ./usr/share/metainfo/${app}.metainfo.xml
  ./usr/share/doc/norrikcad/copyright
  ./usr/share/doc/norrikcad/changelog.gz
  ./usr/share/norrikcad/examples/Materials/Global.mat
  ./usr/share/norrikcad/examples/Objects/Courtyard.lig
  ./usr/share/norrikcad/examples/Objects/Courtyard.obj
  ./usr/share/norrikcad/examples/Objects/House.lig
  ./usr/share/norrikcad/examples/Objects/House.obj
  ./usr/share/norrikcad/examples/Textures/Brick.bmp
  ./usr/share/norrikcad/examples/Textures/Examples.tex
  ./usr/share/norrikcad/examples/Textures/Grass.bmp
  ./usr/share/norrikcad/examples/Textures/RoofTiles.bmp
  ./usr/share/norrikcad/examples/Textures/Wood.bmp)
list(SORT want)
if(NOT files STREQUAL want)
  message(FATAL_ERROR "package contents:\n found    ${files}\n expected ${want}")
endif()
# The package's program, unpacked and started once: it finds its examples beside it and keeps
# the user's folders in the home.
execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${WORK}/root RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dpkg-deb cannot unpack the package")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ReaderFound.cmake)
check_reader_found(${WORK}/root/usr/bin/NorrikCAD)
include(${CMAKE_CURRENT_LIST_DIR}/StartOnce.cmake)
file(GLOB_RECURSE before RELATIVE ${WORK}/root ${WORK}/root/*)
start_once(${WORK}/root/usr/bin/NorrikCAD ${WORK})
file(GLOB_RECURSE after RELATIVE ${WORK}/root ${WORK}/root/*)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the program wrote beside itself:\n${after}")
endif()
message(STATUS "${packages}: fields and contents are right")
