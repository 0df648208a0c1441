# Cross build for 32-bit ARM Linux with hard float with Debian's cross compiler and the armhf
# libraries; the built programs and tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config)
# The static qemu, so that a preloaded target library (libfaketime) is not offered to it too;
# the target's loader and libraries are found where multiarch puts them, on the host's root.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-arm-static)
