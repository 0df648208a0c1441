# The system libraries the build uses, each looked up once, as global targets for every folder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET GLOBAL chafa)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET GLOBAL tinfo)
# Xlib and the Wayland client are SDL's own display connections, reached for their errors;
# xcb reads the X display's name for the window's first look at it.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET GLOBAL x11)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET GLOBAL wayland-client)
# Only the tests read PNG files and inflate their zlib streams; the programs write theirs
# with their own deflate.
if(BUILD_TESTING)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET GLOBAL zlib)
endif()
# The folder of libdecor, SDL's Wayland window decorations, whose plugins lie below it.
pkg_get_variable(LIBDECOR_LIBDIR libdecor-0 libdir)
