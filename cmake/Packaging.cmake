# Installs the program and builds the Debian package; included after every target exists.
include(GNUInstallDirs)

# Every library it needs is a system one, so the installed program carries no RPATH
# (Qt's project setup would give it $ORIGIN/../lib, which Debian does not want).
set_target_properties(quelvara PROPERTIES INSTALL_RPATH "")
install(TARGETS quelvara RUNTIME DESTINATION ${QUELVARA_GAMES_DIR})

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
# The linked libraries (Qt 6, the C++ runtime) come from dpkg-shlibdeps with their real Debian
# names and versions. What the program only opens at run time is added here: FluidSynth and SDL2
# by the package that holds the library built against, the General MIDI SoundFont behind
# /usr/share/sounds/sf2/default-GM.sf2 and the two fonts by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(runtime_packages)
foreach(library IN LISTS QUELVARA_RUNTIME_LIBRARIES)
    get_filename_component(real "${library}" REALPATH)
    execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner ERROR_QUIET
                    RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
        list(APPEND runtime_packages "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(JOIN runtime_packages ", " runtime_packages)
if(runtime_packages)
    string(APPEND runtime_packages ", ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${runtime_packages}timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation, fonts-comic-neue")
# Qt's own Portuguese texts (standard buttons, context menus), without which those read English;
# and Qt's Wayland platform, without which a Wayland desktop with no X server beside it cannot
# show the game at all (one with it runs the game through X).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")

include(CPack)
