# What `cmake --install` puts on the system, and the Debian package built from it (`cpack`).
# Only the game itself is installed: the tools, tests and benchmarks stay in the build tree.
include(GNUInstallDirs)

# Debian policy keeps games in /usr/games (and /usr/local/games), both on Debian's and Ubuntu's
# default PATH. Systems that keep games with the other programs set this to "bin".
set(TAVLIK_INSTALL_GAMEDIR "games" CACHE STRING "Folder under the prefix for the game binary")

set(TAVLIK_APP_ID org.tavlik.Tavlik)
set(TAVLIK_DIST ${CMAKE_CURRENT_LIST_DIR}/../dist)

install(TARGETS tavlik RUNTIME DESTINATION ${TAVLIK_INSTALL_GAMEDIR})
# The page, so that `tavlik --share` gives a link that opens offline on the same machine. It is
# built by `make web` (the Makefile's install and package targets build it first).
set(TAVLIK_PAGE_FILE ${CMAKE_CURRENT_LIST_DIR}/../build/web/tavlik.html CACHE FILEPATH "The page to install")
install(FILES ${TAVLIK_PAGE_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tavlik)
# The hall of fame server is not part of the game's package: `cmake --install DIR --component
# server` installs it and its systemd unit.
install(TARGETS tavlik-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${TAVLIK_DIST}/tavlik-server.service DESTINATION lib/systemd/system COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${TAVLIK_DIST}/tavlik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAVLIK_DIST}/${TAVLIK_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence goes with every copy, under the name Debian gives it.
install(FILES ${TAVLIK_DIST}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The hardening Debian builds every package with: checks that stop a broken program, which a
# working one never meets (fortified libc calls, stack canaries, a read-only symbol table).
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(target tavlik tavlik_platform tavlik_rules)
    # -U first: some compilers define their own level already.
    target_compile_options(${target} PRIVATE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
                           -fstack-protector-strong)
  endforeach()
  target_link_options(tavlik PRIVATE LINKER:-z,relro LINKER:-z,now)
endif()

# The package's maintainer, found as Debian's own tools find it: the address in DEBEMAIL, which
# may read "Name <address>", and the name in DEBFULLNAME, else the one in DEBEMAIL. Without
# them, the developers under an address that can never reach anyone else.
set(TAVLIK_MAINTAINER "The Tavlik developers <tavlik@tavlik.invalid>")
if(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(maintainer_name "$ENV{DEBFULLNAME}")
  set(maintainer_address "$ENV{DEBEMAIL}")
  if(maintainer_address MATCHES "^(.*[^ ]) *<([^<>]*)>$")
    if(maintainer_name STREQUAL "")
      set(maintainer_name "${CMAKE_MATCH_1}")
    endif()
    set(maintainer_address "${CMAKE_MATCH_2}")
  endif()
  # Only a plain name and address reach the control file: a line break would start a new field.
  if(maintainer_name MATCHES "^[^<>\n]+$" AND maintainer_address MATCHES "^[^ <>@\n]+@[^ <>@\n]+$")
    set(TAVLIK_MAINTAINER "${maintainer_name} <${maintainer_address}>")
  else()
    message(WARNING "DEBFULLNAME and DEBEMAIL give no plain name and address "
                    "('$ENV{DEBFULLNAME}', '$ENV{DEBEMAIL}'); the package's maintainer is "
                    "${TAVLIK_MAINTAINER}")
  endif()
endif()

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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVLIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# control and md5sums 0644 whatever the umask, as dpkg-deb wants them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish_package.cmake)
set(CPACK_TAVLIK_DIST ${TAVLIK_DIST})
set(CPACK_TAVLIK_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_TAVLIK_GAME ${TAVLIK_INSTALL_GAMEDIR}/tavlik)
set(CPACK_TAVLIK_DOCDIR ${CMAKE_INSTALL_DOCDIR})
# CPack puts the summary first and indents these lines for dpkg; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer the @ through 40 built-in 13 x 13 mazes, eat every dot and keep away
from the four chasers W, X, Y and Z, with square-wave tones and little tunes
in the style of a PC speaker. Each maze cleared adds three points of Force;
every chaser that catches you costs one.

It runs in any terminal with UTF-8 and 16 colours; a window of 80 x 24 or
more shows the mazes square.")
include(CPack)
