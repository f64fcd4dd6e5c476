# Installation and the Debian package: the three programs in bin/, the data files and the
# sample lakes in share/tarnview/, a desktop entry and icons per edition, the MIME type of
# .map files and the manual pages. The editors find their data as ../share/tarnview from
# their own folder, so these folders are fixed, whatever the install prefix.
set(TV_DATA_DEST share/tarnview)
set(TV_ICON_SIZES 16 32 48 64 128 256)
set(TV_EDITIONS ega cga)
set(TV_GENERATED ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS tarnview-ega tarnview-cga tarnmap RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/data/map.trn ${CMAKE_SOURCE_DIR}/data/waves.pal
              ${CMAKE_BINARY_DIR}/data/map.pic ${CMAKE_BINARY_DIR}/data/cgamap.pic
        DESTINATION ${TV_DATA_DEST})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/lakes/ DESTINATION ${TV_DATA_DEST}/lakes FILES_MATCHING PATTERN "*.map")
install(FILES ${CMAKE_SOURCE_DIR}/NOTICE ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tarnview)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tarnview.xml DESTINATION share/mime/packages)
# File managers that follow the freedesktop thumbnailer convention show lakes as pictures.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tarnview.thumbnailer DESTINATION share/thumbnailers)

# Per edition: desktop entry and manual page from one template each; the icons are a
# piece of a sample lake laid with the edition's own tiles (tools/art/icon.py).
set(TV_ICON_FILES)
foreach(edition ${TV_EDITIONS})
  string(TOUPPER ${edition} EDITION)
  if(edition STREQUAL "ega")
    set(TV_PICTURE_FILE map.pic)
    set(TV_COLOURS "640x350 pixels in 16 colours")
    set(TV_PALETTE_MAN "\n.TP\n.I waves.pal\nthe palette and its shimmer colours")
  else()
    set(TV_PICTURE_FILE cgamap.pic)
    set(TV_COLOURS "320x200 pixels in 4 colours")
    set(TV_PALETTE_MAN "")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/tarnview.desktop.in
                 ${TV_GENERATED}/tarnview-${edition}.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/tarnview.1.in ${TV_GENERATED}/tarnview-${edition}.1 @ONLY)
  install(FILES ${TV_GENERATED}/tarnview-${edition}.desktop DESTINATION share/applications)
  install(FILES ${TV_GENERATED}/tarnview-${edition}.1 DESTINATION share/man/man1)

  set(outputs)
  foreach(size ${TV_ICON_SIZES})
    set(icon ${TV_GENERATED}/icons/${size}x${size}/apps/tarnview-${edition}.png)
    list(APPEND outputs ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/icon.py
            ${CMAKE_SOURCE_DIR}/data/tiles-${edition}.png ${CMAKE_SOURCE_DIR}/data/map.trn
            ${CMAKE_SOURCE_DIR}/data/lakes/pond.map ${edition} 10 2 ${TV_GENERATED}/icons
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/icon.py ${CMAKE_SOURCE_DIR}/tools/art/pngio.py
            ${CMAKE_SOURCE_DIR}/data/tiles-${edition}.png ${CMAKE_SOURCE_DIR}/data/map.trn
            ${CMAKE_SOURCE_DIR}/data/lakes/pond.map
    COMMENT "Drawing the ${EDITION} icons from the tile sheet")
  list(APPEND TV_ICON_FILES ${outputs})
endforeach()
add_custom_target(icons ALL DEPENDS ${TV_ICON_FILES})
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/tarnmap.1 DESTINATION share/man/man1)

# cpack -G DEB: the run-time libraries are found by dpkg-shlibdeps from the programs
# themselves, so the package declares exactly what they link.
set(CPACK_PACKAGE_NAME tarnview)
set(CPACK_PACKAGE_VENDOR "The Tarnview team")
set(CPACK_PACKAGE_CONTACT "The Tarnview team <tarnview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven lake-map editor for Reelrace, CGA and EGA editions")
set(CPACK_PACKAGE_DESCRIPTION
    "Two editors (tarnview-cga, 320x200 in 4 colours; tarnview-ega, 640x350 in 16 colours) for the\n"
    "75x30 tile lake maps of Reelrace, in a desktop window or headless with key scripts, and\n"
    "tarnmap, which renders lakes to PNG, converts tile sheets and exchanges maps with Tiled.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tiled")
include(CPack)
