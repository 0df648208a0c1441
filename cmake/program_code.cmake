# Code that runs in the programs themselves, built so that a program needs nothing of the C++
# library or of libgcc's unwinder at run time and starts as fast as a C program.

# program_code(TARGET): TARGET's own sources are built without exceptions (an error is a
# stop, never a throw), without run-time type information (nothing asks a type its name; the
# device classes' type information, all inline, is made where a module or test needs it),
# without the guards that make a function's static objects thread-safe (the programs run
# their own code on their own thread, but for what module_thread_code names), and without
# errno from the maths functions (nothing reads it: faults trap or are checked), so that
# the x87's rounding to an integer is its instruction, not libm's call. The
# sanitizers' check of virtual calls needs the type information, so their builds
# (SANITIZED) keep it. Inline functions, the C++ library's among them, are hidden: where
# the library is linked in (those builds) the linker would otherwise export the program's
# copies of them, and the library that a module loads would bind to those.
function(program_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-threadsafe-statics
                         -fno-math-errno $<$<NOT:$<BOOL:${SANITIZED}>>:-fno-rtti>
                         -fvisibility-inlines-hidden)
endfunction()

# module_thread_code(SOURCE...): sources of this folder's program code that a device module
# also runs on threads of its own, built with the guards that make a function's static
# objects thread-safe. Those guards are the C++ library's, which the programs' link refuses:
# such code has no function-local static objects that need them, and one added there fails
# the link with __cxa_guard_acquire named.
function(module_thread_code)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -fthreadsafe-statics)
endfunction()

# program_link(TARGET): TARGET, a program, is linked as a C program is, with the C library
# and libgcc's static helpers alone: code that needs the C++ library or libgcc_s (its
# unwinder) fails the link with the symbol named, rather than tying the program to them at
# run time. The sanitizers' run-time libraries need both, and on the web everything is one
# static WebAssembly module: their builds link as the C++ driver does. The C library and
# libgcc come from the runtime, which every program links, so that they stand last on the
# line, after every archive that needs them (libc_nonshared's __stack_chk_fail_local for
# the 32-bit x86's hardened code among them).
function(program_link target)
  if(NOT SANITIZED AND NOT EMSCRIPTEN)
    target_link_options(${target} PRIVATE -nodefaultlibs)
  endif()
endfunction()

# module_host(TARGET LIST): TARGET exports to the modules it loads what the linker dynamic
# list LIST names, and nothing else.
function(module_host target list)
  target_link_options(${target} PRIVATE "-Wl,--dynamic-list=${list}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list})
endfunction()
