# Cross build for 64-bit IBM Z Linux (big-endian) with Debian's cross compiler and the s390x
# libraries that scripts/cross s390x unpacks into build-s390x/sysroot/root (scripts/sysroot);
# the built programs and tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE top)
cmake_path(GET top PARENT_PATH top)
set(sysroot ${top}/build-s390x/sysroot/root)
# Libraries, headers and package files from the unpacked root alone; the compiler keeps its
# own C library.
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE pkg-config)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot})
set(ENV{PKG_CONFIG_LIBDIR} ${sysroot}/usr/lib/s390x-linux-gnu/pkgconfig:${sysroot}/usr/share/pkgconfig)
# Headers of the target's own architecture (SDL's configuration), as the compiler would look
# for them in a root of its own.
set(CMAKE_CXX_FLAGS_INIT "-idirafter ${sysroot}/usr/include/s390x-linux-gnu")
# The libraries that the linked ones need in turn; a cross linker does not follow their own
# run paths (PulseAudio's, which SDL links).
set(libraries ${sysroot}/lib/s390x-linux-gnu:${sysroot}/usr/lib/s390x-linux-gnu)
string(APPEND libraries :${sysroot}/usr/lib/s390x-linux-gnu/pulseaudio)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -Wl,-rpath-link,${libraries})
endforeach()
# The static qemu, so that a preloaded target library (libfaketime) is not offered to it too;
# the target's loader and libraries are found in the unpacked root.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-s390x-static -L ${sysroot})
