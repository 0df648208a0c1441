# The web build: Debian's emscripten for wasm32; its own toolchain file sets the compilers and
# node as the emulator that runs the built programs and tests.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Every program carries its WebAssembly inside its script: a page is then one file, and node
# runs a program without fetching a file beside it (which node 20's fetch cannot).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sSINGLE_FILE=1")
