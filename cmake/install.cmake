# What `cmake --install` puts where, and the Debian package `make package`
# makes of it (CPack).

# The launcher a file manager opens observation files with.
install(PROGRAMS packaging/torvelin-open DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages, gzipped as Debian has them.
find_program(GZIP_EXECUTABLE gzip)
set(TORVELIN_MANPAGES torvelin torvelin-open torvelin-snap torvelin-data)
foreach(page ${TORVELIN_MANPAGES})
  if(GZIP_EXECUTABLE)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 VERBATIM)
    list(APPEND TORVELIN_MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  else()
    list(APPEND TORVELIN_MAN_GZ ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1)
  endif()
endforeach()
if(GZIP_EXECUTABLE)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
  add_custom_target(torvelin_docs ALL DEPENDS ${TORVELIN_MAN_GZ} ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${TORVELIN_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documentation.
install(FILES README.md docs/behaviour.md docs/tools.md docs/running.md packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The sample record, which the menu entry opens when it is given no file
# (torvelin-open).
install(FILES data/TORVELIN.VSs DESTINATION ${CMAKE_INSTALL_DATADIR}/torvelin)

# For desktops: the entry that opens observation files, its icon (a piece of
# the operation chart) in the sizes of the icon theme, the file type, and the
# AppStream metainfo by which software centres list it.
if(TORVELIN_SDL)
  install(FILES packaging/torvelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  include(${CMAKE_SOURCE_DIR}/cmake/icons.cmake)
  if(TORVELIN_ICON_PNGS)
    foreach(size ${TORVELIN_ICON_SIZES})
      install(FILES ${TORVELIN_ICON_DIR}/torvelin-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME torvelin.png)
    endforeach()
  else()
    install(FILES packaging/torvelin.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  endif()
  install(FILES packaging/torvelin-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME torvelin.xml)
  configure_file(packaging/torvelin.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.zelvantor.torvelin.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/org.zelvantor.torvelin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The Debian package, and the RPM package of the same files where rpmbuild
# is there (Debian: rpm).
find_program(TORVELIN_RPMBUILD rpmbuild)
if(TORVELIN_RPMBUILD)
  set(CPACK_GENERATOR DEB RPM)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME torvelin)
set(CPACK_PACKAGE_VENDOR "The torvelin developers")
set(CPACK_PACKAGE_CONTACT "The torvelin developers <torvelin-developers@zelvantor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the Zelvantor lysimeter observations, 1941-1961")
set(CPACK_PACKAGE_DESCRIPTION "Pages through the daily observation record of a lysimeter station:
rainfall, the drain of four lysimeter tanks, piezometers and two dune wells,
in a keyboard-driven 640 x 480 window. With torvelin-snap (the viewer
headless, a PNG per screen) and torvelin-data (check and export a record).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# RPM: the same description, licence and files; the folders of the file
# system are the system's, not the package's.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_SUMMARY "Viewer of the Zelvantor lysimeter observations, 1941-1961")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_URL "https://zelvantor.org/torvelin/")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_COMPRESSION_TYPE xz)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/applications /usr/share/icons /usr/share/icons/hicolor /usr/share/metainfo
  /usr/share/mime /usr/share/mime/packages /usr/share/man /usr/share/man/man1 /usr/share/doc)
foreach(size ${TORVELIN_ICON_SIZES})
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none\n%define packager ${CPACK_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
