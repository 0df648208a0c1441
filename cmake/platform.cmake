# The platform the build is for, decided here for every folder: its devices, each built where
# it is on (VARHIST_IMAGE, VARHIST_WINDOW, VARHIST_TERMINAL, VARHIST_CANVAS), and what the
# build takes of the system.

if(EMSCRIPTEN)
  # The web (cmake/wasm32-emscripten.cmake): the two programs' pages and the programs the
  # tests run under node (scripts/web). The one screen is the page's canvas, and nothing is
  # taken of the system's libraries.
  set(VARHIST_CANVAS ON)
  set(VARHIST_IMAGE OFF)
  set(VARHIST_WINDOW OFF)
  set(VARHIST_TERMINAL OFF)
  include(cmake/web_page.cmake)
else()
  # Linux: the window and terminal devices, the tests and the benchmarks each where their
  # libraries are found (cmake/libraries.cmake), and neither GoogleTest nor Google Benchmark
  # looked for where the tests (BUILD_TESTING, which CTest takes) or benchmarks are off.
  set(VARHIST_CANVAS OFF)
  set(VARHIST_IMAGE ON)
  include(cmake/libraries.cmake)
endif()
