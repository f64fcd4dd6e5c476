# Installation and the Debian package: the three programs in bin/, the data files and the
# sample lakes in share/tarnview/, a desktop entry and icons per edition, the MIME type of
# .map files and the manual pages. The editors find their data as ../share/tarnview from
# their own folder, so these folders are fixed, whatever the install prefix.
set(TV_DATA_DEST share/tarnview)
set(TV_ICON_SIZES 16 32 48 64 128 256)
set(TV_EDITIONS ega cga)
set(TV_GENERATED ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS tarnview-ega tarnview-cga tarnmap RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/data/map.trn ${CMAKE_SOURCE_DIR}/data/waves.pal ${CMAKE_SOURCE_DIR}/data/terrain.tsx
              ${CMAKE_BINARY_DIR}/data/map.pic ${CMAKE_BINARY_DIR}/data/cgamap.pic
        DESTINATION ${TV_DATA_DEST})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/lakes/ DESTINATION ${TV_DATA_DEST}/lakes FILES_MATCHING PATTERN "*.map")
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tarnview)
# Debian's places for the notices (copyright, uncompressed) and the changelog (compressed;
# -n keeps name and time out of it, so the file is the same at every build).
configure_file(${CMAKE_SOURCE_DIR}/NOTICE ${TV_GENERATED}/doc/copyright COPYONLY)
install(FILES ${TV_GENERATED}/doc/copyright DESTINATION share/doc/tarnview)
add_custom_command(
  OUTPUT ${TV_GENERATED}/doc/changelog.gz
  COMMAND gzip -9n < ${CMAKE_SOURCE_DIR}/packaging/changelog > ${TV_GENERATED}/doc/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${TV_GENERATED}/doc/changelog.gz)
install(FILES ${TV_GENERATED}/doc/changelog.gz DESTINATION share/doc/tarnview)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tarnview.xml DESTINATION share/mime/packages)
# File managers that follow the freedesktop thumbnailer convention show lakes as pictures.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tarnview.thumbnailer DESTINATION share/thumbnailers)

# A manual page names the data folder of the prefix it is installed under, which only the
# installation knows (cmake --install --prefix, make install PREFIX=, the package's /usr):
# the page is made from its template in two steps, the build's values now and the
# folder when it is installed, then compressed as man-db reads it.
function(tv_install_manual_page template page)
  set(TV_DATA_DIR "@TV_DATA_DIR@")  # left for the installation
  configure_file(${template} ${TV_GENERATED}/man/${page}.in @ONLY)
  install(CODE "
    # A break point after each slash: a long prefix (a home folder's) still fits the lines.
    string(REPLACE / /\\\\: TV_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${TV_DATA_DEST}\")
    configure_file(\"${TV_GENERATED}/man/${page}.in\" \"${TV_GENERATED}/man/${page}\" @ONLY)
    execute_process(COMMAND gzip -9nf \"${TV_GENERATED}/man/${page}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"cannot compress ${TV_GENERATED}/man/${page}\")
    endif()
    file(INSTALL \"${TV_GENERATED}/man/${page}.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/man/man1\")")
endfunction()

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
  tv_install_manual_page(${CMAKE_SOURCE_DIR}/docs/man/tarnview.1.in tarnview-${edition}.1)
  install(FILES ${TV_GENERATED}/tarnview-${edition}.desktop DESTINATION share/applications)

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
# Everything the rules above install, in one target: `make install` and `make package`
# build this and no more (the tests and benchmarks are not installed). A file added to
# the installation is added here too, or a fresh clone cannot install.
add_custom_target(installable)
add_dependencies(installable tarnview-ega tarnview-cga tarnmap tile_pictures icons changelog)
tv_install_manual_page(${CMAKE_SOURCE_DIR}/docs/man/tarnmap.1.in tarnmap.1)

# cpack -G DEB: the run-time libraries are found by dpkg-shlibdeps from the programs
# themselves, so the package declares exactly what they link.
set(CPACK_PACKAGE_NAME tarnview)
set(CPACK_PACKAGE_VENDOR "The Tarnview team")
set(CPACK_PACKAGE_CONTACT "The Tarnview team <tarnview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven lake-map editor for Reelrace")
# One string: a CMake list would join its parts with ';' at the start of a line.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Two editors for the 75x30 tile lake maps of the game Reelrace, in a\n"
  "desktop window or headless with key scripts: tarnview-cga (320x200 in\n"
  "4 colours) and tarnview-ega (640x350 in 16 colours). The companion\n"
  "tool tarnmap renders lakes to PNG, converts tile sheets and exchanges\n"
  "maps with Tiled.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR into the package's tree, so CMAKE_INSTALL_PREFIX is /usr while
# it installs, and the manual pages name /usr/share/tarnview.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tiled")
include(CPack)
