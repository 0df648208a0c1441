# The Debian package of both programs, made by CPack's DEB generator (scripts/package).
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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching programs: variate histograms and a reachability tree")
set(CPACK_PACKAGE_DESCRIPTION "varhist draws histograms of 5000 samples each of four random
distributions (uniform, exponential, Erlang of order 20, hyperexponential) as
rows of coloured 3-D bars, in a window, in a terminal or as PNG files.

reachtree prints the reachability tree of a small built-in Petri net.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window module is looked at by dpkg-shlibdeps too, so SDL is among the dependencies.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish_package.cmake)
set(CPACK_VARHIST_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
