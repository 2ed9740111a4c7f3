# What `cmake --install` puts on the system, and the Debian package built from it (`cpack`).
# Only the game itself is installed: the tools, tests and benchmarks stay in the build tree.
include(GNUInstallDirs)

# Debian policy keeps games in /usr/games (and /usr/local/games), both on Debian's and Ubuntu's
# default PATH. Systems that keep games with the other programs set this to "bin".
set(TAVLIK_INSTALL_GAMEDIR "games" CACHE STRING "Folder under the prefix for the game binary")

set(TAVLIK_APP_ID org.tavlik.Tavlik)
set(TAVLIK_DIST ${CMAKE_CURRENT_LIST_DIR}/../dist)

install(TARGETS tavlik RUNTIME DESTINATION ${TAVLIK_INSTALL_GAMEDIR})
install(FILES ${TAVLIK_DIST}/tavlik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack packs what is built instead of building everything first: `make package` builds the game.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavlik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavlik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze chase for the colour text terminal")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tavlik developers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_manual.cmake)
# CPack puts the summary first and indents these lines for dpkg; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer the @ through 40 built-in 13 x 13 mazes, eat every dot and keep away
from the four chasers W, X, Y and Z, with square-wave tones and little tunes
in the style of a PC speaker. Each maze cleared adds three points of Force;
every chaser that catches you costs one.

It runs in any terminal with UTF-8 and 16 colours; a window of 80 x 24 or
more shows the mazes square.")
include(CPack)
