# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# made of it (cpack -G DEB, or the target `package`). The programs that run
# under Wine come from the Windows build's folder, SHEAFCAST_BIN: build that
# first (scripts/common.sh's build_all builds both).
#
#   bin/sheafcast                       the program
#   lib/sheafcast/                      its parts: the host, the module, the trace
#                                       viewer and the Wine launcher (found from
#                                       bin/ by the program, SHEAFCAST_PARTS_DIR)
#   share/man/man1/sheafcast.1          the manual page
#   share/bash-completion/completions/  the completion
#   share/applications/                 the desktop file (opens PDF files)
#   share/icons/hicolor/*/apps/         the icon, drawn by tools/make_icon.py
#   share/doc/sheafcast/                the licence and the README
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/sheafcast)

install(TARGETS sheafcast RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SHEAFCAST_BIN}/sheafhost.exe ${SHEAFCAST_BIN}/traceviewer.exe ${SHEAFCAST_BIN}/Sheafcast.api
        DESTINATION ${SHEAFCAST_PARTS_DIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/with_wine.sh DESTINATION ${SHEAFCAST_PARTS_DIR})
install(FILES ${SHEAFCAST_BIN}/sheafcast.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SHEAFCAST_BIN}/sheafcast.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sheafcast)
install(FILES ${CMAKE_SOURCE_DIR}/share/sheafcast.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop's icon, the dialog's own drawing at the sizes desktops look for.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icons)
foreach(size 16 32 48 64 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/sheafcast.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_icon.py --png ${size} ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon.py
    COMMENT "Drawing the ${size}-pixel icon")
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sheafcast_icons ALL DEPENDS ${icons})

# The Debian package: sheafcast_<version>_<arch>.deb. Its libraries' Depends
# come from dpkg-shlibdeps; Wine (32-bit: add the i386 architecture first)
# and pdftoppm, which draws the window's pages, are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sheafcast)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orlenta")
set(CPACK_PACKAGE_CONTACT "Sheafcast developers <sheafcast@sheafcast.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the pages of the bookmarks you select in a PDF file")
set(CPACK_PACKAGE_DESCRIPTION
    "Sheafcast selects bookmarks of a PDF file and prints, for each one, the\n"
    "pages it covers, as a job of its own: written as PDF files or sent to a\n"
    "CUPS printer. It runs the Sheafcast plug-in (a 32-bit Windows module)\n"
    "in its own host under Wine, from the command line or in a viewer window.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sheafcast.test/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wine (>= 8.0~), wine32 (>= 8.0~), poppler-utils")
# The window draws titles in DejaVu Sans, with CJK, Hangul and symbols from the others.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, fonts-dejavu-core, fonts-droid-fallback, fonts-nanum, fonts-symbola")
set(CPACK_STRIP_FILES bin/sheafcast)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
