# Cross build for 64-bit IBM Z Linux (big-endian) with Debian's cross compiler and the s390x
# libraries; the built programs and tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(PKG_CONFIG_EXECUTABLE s390x-linux-gnu-pkg-config)
# The static qemu, so that a preloaded target library (libfaketime) is not offered to it too;
# the target's loader and libraries are found where multiarch puts them, on the host's root.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-s390x-static)
