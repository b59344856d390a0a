# Installing like a Linux program: the executable and its manual share a directory of their own,
# since the Help command looks for Sarkelo.pdf beside the executable; a relative link puts the
# program on the PATH, and the desktop entry and icons follow the freedesktop conventions.
#
#   PREFIX/lib/sarkelo/sarkelo, PREFIX/lib/sarkelo/Sarkelo.pdf
#   PREFIX/bin/sarkelo -> ../lib/sarkelo/sarkelo
#   PREFIX/share/applications/example.orvenna.Sarkelo.desktop
#   PREFIX/share/metainfo/example.orvenna.Sarkelo.metainfo.xml
#   PREFIX/share/icons/hicolor/NxN/apps/sarkelo.png, .../scalable/apps/sarkelo.svg
#   PREFIX/share/man/man1/sarkelo.1.gz

set(SARKELO_INSTALL_DIR lib/sarkelo)

install(TARGETS sarkelo RUNTIME DESTINATION ${SARKELO_INSTALL_DIR})
install(FILES ${SARKELO_MANUAL} DESTINATION ${SARKELO_INSTALL_DIR})

# A relative link keeps the installed tree relocatable; the executable finds its directory
# through the link, as the kernel reports the real path of a running program.
set(launcher ${CMAKE_BINARY_DIR}/launcher/sarkelo)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ../${SARKELO_INSTALL_DIR}/sarkelo ${launcher} SYMBOLIC)
install(FILES ${launcher} DESTINATION bin)

# The desktop entry is named by the application's id, which the AppStream metainfo shares.
set(SARKELO_APP_ID example.orvenna.Sarkelo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${SARKELO_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${SARKELO_APP_ID}.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${SARKELO_MANPAGE} DESTINATION share/man/man1)
foreach(size 16 32 48 64 128 256)
    install(FILES ${SARKELO_IMAGES_DIR}/icon${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME sarkelo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon.svg
        DESTINATION share/icons/hicolor/scalable/apps
        RENAME sarkelo.svg)

# cpack -G DEB in the build directory makes the Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarkelo)
set(CPACK_PACKAGE_VENDOR Orvenna)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calculator for the revised NIOSH lifting equation")
set(CPACK_PACKAGE_DESCRIPTION
    "Sarkelo assesses one manual lifting task with the revised NIOSH lifting equation: it derives the six multipliers, the Recommended Weight Limit and the Lifting Index, and prints a one-page report. sarkelo-cli assesses whole jobs and task lists from files, with reports in PDF, CSV, JSON and XLSX.")
set(CPACK_PACKAGE_CONTACT "Orvenna <sarkelo@orvenna.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvenna.example")
# The Qt 6 libraries the programs link (Qt Charts for the job window's chart), the font the
# windows are laid out for, and xdg-open, which opens the manual and the web site; the CSV and
# spreadsheet libraries of sarkelo-cli and the job window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6charts6 (>= 6.4), fonts-liberation2, xdg-utils, libcsv3, libxlsxwriter4")
include(CPack)
