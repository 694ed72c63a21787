# Install layout: the game in games/ (bin/ is for other programs), the tools in libexec/inkguard/,
# the resources in share/inkguard/. The programs find share/inkguard/ from their own path at run
# time, so the installed tree still works when it is moved to another prefix.
include(GNUInstallDirs)

set(INK_APP_ID org.inkguard.Inkguard)
set(INK_INSTALL_GAMEDIR games CACHE STRING "Where the game is installed, below the prefix")
set(INK_INSTALL_TOOLDIR ${CMAKE_INSTALL_LIBEXECDIR}/inkguard)
set(INK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/inkguard)

install(TARGETS inkguard RUNTIME DESTINATION ${INK_INSTALL_GAMEDIR})
install(TARGETS ${INK_TOOLS} RUNTIME DESTINATION ${INK_INSTALL_TOOLDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${INK_INSTALL_DATADIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/${INK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Software centres show the screenshot from the project's web site; set this to the address the
# game is published at (the default is a documentation placeholder).
set(INK_HOMEPAGE "https://inkguard.example.org" CACHE STRING "The game's web site")
configure_file(${CMAKE_SOURCE_DIR}/dist/${INK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${INK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${INK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/inkguard.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${INK_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/inkguard-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${INK_APP_ID}.png)
endforeach()
# Section 6 is the games' section of the manual; Debian keeps manual pages compressed, and
# -n leaves the time out so that the same page gives the same file.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/inkguard.6.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/dist/inkguard.6 > ${CMAKE_BINARY_DIR}/inkguard.6.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/inkguard.6 VERBATIM)
add_custom_target(inkguard_man ALL DEPENDS ${CMAKE_BINARY_DIR}/inkguard.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/inkguard.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_target(inkguard_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# `cpack -G DEB` in the build folder makes the Debian package; its library dependencies are read
# from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME inkguard)
set(CPACK_PACKAGE_VENDOR "The Inkguard developers")
set(CPACK_PACKAGE_CONTACT "The Inkguard developers <inkguard@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle game: draw a line to shield the characters")
# Lines of at most 80 characters, as Debian's package descriptions have them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Draw a line with the mouse to shield the characters of each level from\n"
    "rocks, bullets, saws and worse. When the button is let go the line becomes\n"
    "a solid body that falls or stays; the level is won if everyone is still safe\n"
    "when the countdown ends.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
