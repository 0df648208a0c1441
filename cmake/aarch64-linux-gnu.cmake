# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 libraries;
# the built programs and tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
# The static qemu, so that a preloaded target library (libfaketime) is not offered to it too;
# the target's loader and libraries are found where multiarch puts them, on the host's root.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static)
