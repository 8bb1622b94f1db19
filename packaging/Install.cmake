# Installation under the prefix (cmake --install) and the Debian package (cpack -G DEB).
#
#   bin/NorrikCAD
#   lib/norrikcad/norrik-model-reader                       the model import's reader program (the
#                                                           library dir may be lib/<multiarch>),
#                                                           found by the program's run path
#   share/applications/org.norrikcad.NorrikCAD.desktop      the launcher entry
#   share/metainfo/org.norrikcad.NorrikCAD.metainfo.xml     the AppStream description
#   share/icons/hicolor/scalable/apps/org.norrikcad.NorrikCAD.svg, .../NxN/apps/...png
#   share/norrikcad/examples/{Objects,Textures,Materials}   copied to the user's folders at first
#                                                           start
#   share/doc/norrikcad/copyright, changelog.gz             the licence in Debian's copyright format
#                                                           and the history of the releases
include(GNUInstallDirs)
set(NORRIK_APP_ID org.norrikcad.NorrikCAD)

install(TARGETS NorrikCAD RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS norrik_model_reader RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/norrikcad)
file(RELATIVE_PATH NORRIK_BIN_TO_MODULES ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/norrikcad)
set_target_properties(NorrikCAD PROPERTIES INSTALL_RPATH "$ORIGIN/${NORRIK_BIN_TO_MODULES}")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${NORRIK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${NORRIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/icons/${NORRIK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/${NORRIK_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/norrikcad/examples)

# Debian keeps a package's changelog compressed, with no name or date in the gzip header.
set(NORRIK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${NORRIK_CHANGELOG_GZ}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                   COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog >
                           ${NORRIK_CHANGELOG_GZ}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${NORRIK_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${NORRIK_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/norrikcad)

set(CPACK_PACKAGE_NAME norrikcad)
set(CPACK_PACKAGE_VENDOR "NorrikCAD")
set(CPACK_PACKAGE_CONTACT "NorrikCAD <norrikcad@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for 3D scenes of textured, lit polygons")
set(CPACK_PACKAGE_DESCRIPTION
    "NorrikCAD is a desktop editor for 3D scenes made of four-cornered polygons with textures, \
materials and lights. Scenes are built from standard objects (floors, walls, cuboids, pyramids, \
cylinders, balls) added by size or on clicked corners, or drawn in three views; polygons and \
corners are selected and reshaped in a perspective wireframe view. Texture and material \
libraries, light sources and a rendered preview (OpenGL, or a software renderer) come with it. \
Scenes are saved as text files and can be exported as maps of the game Zantor. A few example \
scenes are included.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The Qt 6 runtime, fontconfig (read at start), Highway (the software rasterizer's vector code,
# loaded when it first draws), Assimp (the import's reader program), Qt's image-format plugins
# (the model textures in TGA, TIFF, WebP and the rest, decoded by that program), Mesa's OpenGL for the
# hardware kind of the 3D device (without it the program draws through its own rasterizer) and
# the font the forms are laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6opengl6, libfontconfig1, libhwy1, libassimp5, libmeshoptimizer2d, qt6-image-formats-plugins, libtinygltf2d, libgl1-mesa-dri, libglx-mesa0, fonts-liberation")
include(CPack)
