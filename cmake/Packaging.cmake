# Installs the program and builds the Debian package; included after every target exists.
include(GNUInstallDirs)

if(TARGET quelvara)
    # Every library it needs is a system one, so the installed program carries no RPATH
    # (Qt's project setup would give it $ORIGIN/../lib, which Debian does not want).
    set_target_properties(quelvara PROPERTIES INSTALL_RPATH "")
    install(TARGETS quelvara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvara)
set(CPACK_PACKAGE_VENDOR "Equipa Quelvara")
set(CPACK_PACKAGE_CONTACT "Equipa Quelvara <equipa@quelvara.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory game of pairs for one or two players")
set(CPACK_PACKAGE_DESCRIPTION [=[
Ninety-six cards lie face down on a board of twelve by eight: turn two
with the left mouse button, hide them again with the right one, and a
matching pair leaves the board. One player races the clock for a place
among the five best; two players take turns. The game speaks European
Portuguese.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Built with debug information for the developers; the package needs none of it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quelvara.example.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries (Qt 6, FluidSynth, SDL2, the C++ runtime) come from dpkg-shlibdeps with their
# real Debian names and versions; what the program only opens at run time is listed by hand:
# the General MIDI SoundFont behind /usr/share/sounds/sf2/default-GM.sf2 and the two fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation, fonts-comic-neue")

include(CPack)
