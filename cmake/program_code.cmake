# Code that runs in the programs themselves, built so that a program needs nothing of the C++
# library or of libgcc's unwinder at run time and starts as fast as a C program.

# program_code(TARGET): TARGET's own sources are built without exceptions (an error is a
# stop, never a throw), without run-time type information (nothing asks a type its name; the
# device classes' type information, all inline, is made where a module or test needs it),
# without the guards that make a function's static objects thread-safe (the programs run
# their own code in one thread; a module's threads run the module's libraries), and without
# errno from the maths functions (nothing reads it: faults trap or are checked), so that
# the x87's rounding to an integer is its instruction, not libm's call. The
# sanitizers' check of virtual calls needs the type information, so their builds
# (SANITIZED) keep it.
function(program_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-threadsafe-statics
                         -fno-math-errno $<$<NOT:$<BOOL:${SANITIZED}>>:-fno-rtti>)
endfunction()
