# Cross build for 32-bit x86 Linux with Debian's cross compiler and the i386 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config)
# No emulator: an x86-64 kernel runs 32-bit x86 programs itself, with the x87 unit's
# exceptions trapped as the programs need; qemu-i386 never raises them.
