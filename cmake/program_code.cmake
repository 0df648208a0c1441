# Code that runs in the programs themselves, built so that a program needs nothing of the C++
# library or of libgcc's unwinder at run time and starts as fast as a C program.

# program_code(TARGET): TARGET's own sources are built without exceptions (an error is a
# stop, never a throw), without run-time type information (nothing asks a type its name; the
# device classes' type information, all inline, is made where a module or test needs it),
# and without the guards that make a function's static objects thread-safe (the programs
# run their own code in one thread; a module's threads run the module's libraries). The
# sanitizers' check of virtual calls needs the type information, so their builds keep it.
function(program_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-threadsafe-statics
                         $<$<NOT:$<OR:$<BOOL:${SANITIZE}>,$<BOOL:${FUZZ}>>>:-fno-rtti>)
endfunction()
