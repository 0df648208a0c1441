# The system libraries the build uses, each looked up once, as global targets for every folder.
# The programs need none: reachtree and varhist with its image and none devices build from
# the compiler alone. Each further part has a cache entry, AUTO by default (built where its
# libraries are found), ON (required: configuring fails without them) or OFF; a part left out
# is said, with the Debian packages that bring what it lacks. After this file each entry is,
# for every folder, ON or OFF: whether the part is built.
find_package(PkgConfig REQUIRED)
set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)

# part_asked(ENTRY DESCRIPTION): the part's cache entry, and in ENTRY_ASKED what it asks for:
# AUTO, ON or OFF (any of CMake's false or true words counts as OFF or ON).
macro(part_asked entry description)
  set(${entry} AUTO CACHE STRING "${description}: AUTO (where its libraries are found), ON or OFF")
  set_property(CACHE ${entry} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${entry}}" ${entry}_ASKED)
  if(NOT ${entry}_ASKED STREQUAL "AUTO")
    if(${entry})
      set(${entry}_ASKED ON)
    else()
      set(${entry}_ASKED OFF)
    endif()
  endif()
endmacro()

# look_for_modules(MISSING PREFIX MODULE [PREFIX MODULE]...): each pkg-config MODULE as the
# global target PkgConfig::PREFIX; the modules not found are appended to the list MISSING.
macro(look_for_modules missing)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs prefix module)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${prefix}_FOUND)
      list(APPEND ${missing} ${module})
    endif()
  endwhile()
endmacro()

# part_decided(ENTRY WHAT PACKAGES MISSING...): ENTRY set to ON where nothing is missing and
# the part is not turned off, else OFF after a line that says so, or a failure where it is
# required.
function(part_decided entry what packages)
  set(missing ${ARGN})
  if(${entry}_ASKED STREQUAL "OFF")
    message(STATUS "Left out: ${what} (${entry}=OFF)")
    set(${entry} OFF PARENT_SCOPE)
  elseif(missing)
    list(JOIN missing ", " missing)
    list(JOIN packages " " packages)
    set(remedy "for want of ${missing}: apt-get install ${packages}")
    if(${entry}_ASKED STREQUAL "ON")
      message(FATAL_ERROR "${what} cannot be built (${entry}=ON), ${remedy}")
    endif()
    message(STATUS "Left out: ${what}, ${remedy} (-D${entry}=ON requires it)")
    set(${entry} OFF PARENT_SCOPE)
  else()
    set(${entry} ON PARENT_SCOPE)
  endif()
endfunction()

# needs_device(MISSING PACKAGES DEVICE): for a part that needs the window or terminal
# device, the device appended to MISSING where it is not built, and its packages to PACKAGES
# where it was not turned off.
macro(needs_device missing packages device)
  string(TOUPPER ${device} upper)
  if(VARHIST_${upper}_ASKED STREQUAL "OFF")
    list(APPEND ${missing} "the ${device} device (VARHIST_${upper}=OFF)")
  elseif(NOT VARHIST_${upper})
    list(APPEND ${missing} "the ${device} device")
    list(APPEND ${packages} ${${device}_packages})
  endif()
endmacro()

# The window device's module. Xlib and the Wayland client are SDL's own display connections,
# reached for their errors; xcb reads the X display's name for the window's first look at it,
# and Xau the authority file for it, as Xlib does for its own.
part_asked(VARHIST_WINDOW "Build varhist's window device")
set(window_missing "")
if(NOT VARHIST_WINDOW_ASKED STREQUAL "OFF")
  look_for_modules(window_missing SDL2 sdl2 X11 x11 XCB xcb XAU xau WAYLAND wayland-client)
  # The folder of libdecor, SDL's Wayland window decorations, whose plugins lie below it.
  pkg_get_variable(LIBDECOR_LIBDIR libdecor-0 libdir)
endif()
set(window_packages libsdl2-dev libx11-dev libxau-dev libwayland-dev)
part_decided(VARHIST_WINDOW "the window device" "${window_packages}" ${window_missing})

# The terminal device's module.
part_asked(VARHIST_TERMINAL "Build varhist's terminal device")
set(terminal_missing "")
if(NOT VARHIST_TERMINAL_ASKED STREQUAL "OFF")
  look_for_modules(terminal_missing CHAFA chafa TINFO tinfo)
endif()
set(terminal_packages libchafa-dev libncurses-dev)
part_decided(VARHIST_TERMINAL "the terminal device" "${terminal_packages}" ${terminal_missing})

# The tests (BUILD_TESTING, which CTest then takes as it is) test every device. Only they
# read PNG files and inflate their zlib streams; the programs write theirs with their own
# deflate.
part_asked(BUILD_TESTING "Build the tests")
set(tests_missing "")
set(tests_packages libgtest-dev libgmock-dev libpng-dev zlib1g-dev)
if(NOT BUILD_TESTING_ASKED STREQUAL "OFF")
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND tests_missing GoogleTest)
  endif()
  look_for_modules(tests_missing PNG libpng ZLIB zlib)
  needs_device(tests_missing tests_packages window)
  needs_device(tests_missing tests_packages terminal)
endif()
part_decided(BUILD_TESTING "the tests" "${tests_packages}" ${tests_missing})

# The benchmarks time the terminal's images too.
part_asked(BUILD_BENCHMARKS "Build the benchmark programs")
set(benchmarks_missing "")
set(benchmarks_packages libbenchmark-dev)
if(NOT BUILD_BENCHMARKS_ASKED STREQUAL "OFF")
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND benchmarks_missing "Google Benchmark")
  endif()
  needs_device(benchmarks_missing benchmarks_packages terminal)
endif()
part_decided(BUILD_BENCHMARKS "the benchmarks" "${benchmarks_packages}" ${benchmarks_missing})
