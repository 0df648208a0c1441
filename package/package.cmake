# The Debian packages, one per install component, made by CPack's DEB generator
# (scripts/package): reachtree; varhist with its image and none devices; and the window and
# terminal devices, which varhist recommends, so that a headless install maps no display
# or terminal library.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varhist)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The changelog's newest entry is the package's version; a new version needs its entry.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog newest_entry LIMIT_COUNT 1)
string(REGEX MATCH "^varhist \\(([^)]*)\\)" newest_entry_start "${newest_entry}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "package/changelog's newest entry is '${newest_entry_start}', "
                      "not one for 'varhist (${PROJECT_VERSION})'")
endif()
set(CPACK_PACKAGE_CONTACT "varhist developers <varhist@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE varhist)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A cross build's package is for its target's Debian architecture.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE target_type OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH -t ${target_type}
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reachtree varhist window terminal)
set(CPACK_DEBIAN_REACHTREE_PACKAGE_NAME reachtree)
set(CPACK_DEBIAN_VARHIST_PACKAGE_NAME varhist)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME varhist-window)
set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME varhist-terminal)
# Each package's libraries from dpkg-shlibdeps, with the least versions their symbols need;
# a device module's own dependency is the program of the same version, which loads it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_VARHIST_PACKAGE_RECOMMENDS
    "varhist-window (= ${CPACK_PACKAGE_VERSION}), varhist-terminal (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "varhist (= ${CPACK_PACKAGE_VERSION})")
# Under Wayland the window gets its title bar from libdecor's plugin.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_TERMINAL_PACKAGE_DEPENDS "varhist (= ${CPACK_PACKAGE_VERSION})")

# Each description's first line is the package's summary.
set(CPACK_DEBIAN_REACHTREE_DESCRIPTION "reachability tree of a small Petri net (teaching program)
reachtree prints the reachability tree of a small built-in Petri net: each
marking reached, the transitions enabled in it and the markings they lead to.")
set(CPACK_DEBIAN_VARHIST_DESCRIPTION "histograms of four random distributions (teaching program)
varhist draws histograms of 5000 samples each of four random distributions
(uniform, exponential, Erlang of order 20, hyperexponential) as rows of
coloured 3-D bars. This package draws them as PNG files; the window and the
terminal are drawn by the varhist-window and varhist-terminal packages.")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "window device of varhist
The module with which varhist draws its charts in a window on an X11 or
Wayland display, through SDL.")
set(CPACK_DEBIAN_TERMINAL_DESCRIPTION "terminal device of varhist
The module with which varhist draws its charts in a terminal: as kitty or
sixel images where the terminal shows them, else in chafa's Unicode blocks.")

set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish_package.cmake)
set(CPACK_VARHIST_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
