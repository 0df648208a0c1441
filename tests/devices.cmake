# Screen devices: the terminal key decoder; the window and terminal devices end to end.
add_executable(terminal_keys_test terminal_keys_test.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_keys.cpp)
target_include_directories(terminal_keys_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(terminal_keys_test PRIVATE GTest::gtest_main)
gtest_discover_tests(terminal_keys_test)

# The terminal device's parts that need no drawing library, built from the module's sources;
# the terminal type is checked against a terminfo entry compiled by tic (ncurses-bin).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_TINFO REQUIRED IMPORTED_TARGET tinfo)
add_executable(terminal_parts_test terminal_probe_test.cpp terminal_session_test.cpp
  terminal_type_test.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_probe.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_session.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_type.cpp)
target_link_libraries(terminal_parts_test PRIVATE runtime util child_process
                      PkgConfig::TEST_TINFO GTest::gtest_main)
gtest_discover_tests(terminal_parts_test)

# The terminal device's images, read back from a pseudo-terminal that answers as a kitty or
# an xterm, against the image device's charts at the same fixed clock.
add_executable(terminal_device_test terminal_device_test.cpp kitty_reader.cpp sixel_decoder.cpp)
target_include_directories(terminal_device_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(terminal_device_test PRIVATE png_reader child_process exec_program
                      GTest::gtest_main util)
target_compile_definitions(terminal_device_test PRIVATE
  VARHIST_BINARY="$<TARGET_FILE:varhist>" FAKETIME_LIBRARY="${FAKETIME_LIBRARY}")
add_dependencies(terminal_device_test varhist)
gtest_discover_tests(terminal_device_test PROPERTIES TIMEOUT 120)

# End to end through the real program: a window under a private Xvfb, a terminal in a
# private tmux server (with libfaketime, found by varhist.cmake, for a runtime error; as a
# shell's job and at a terminal's edges, its output suspended by a helper), and the reason
# every fallback to no device gives.
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(close_window e2e/close_window.cpp)
target_link_libraries(close_window PRIVATE PkgConfig::X11)
add_test(NAME window_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.sh $<TARGET_FILE:varhist>
                 $<TARGET_FILE:close_window>)
add_test(NAME terminal_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/terminal_test.sh $<TARGET_FILE:varhist>
                 "${FAKETIME_LIBRARY}")
add_executable(terminal_output_flow e2e/terminal_output_flow.cpp)
add_test(NAME terminal_shell_end_to_end
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/terminal_shell_test.sh $<TARGET_FILE:varhist>
                 $<TARGET_FILE:terminal_output_flow>)
add_test(NAME fallback_reasons
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fallback_test.sh $<TARGET_FILE:varhist>)
set_tests_properties(window_end_to_end terminal_end_to_end terminal_shell_end_to_end
                     fallback_reasons
                     PROPERTIES TIMEOUT 300 ENVIRONMENT PROGRAM_EMULATOR=${PROGRAM_EMULATOR})

# The programs configured on their own, installed into a prefix, and packaged; both run
# from where they were put.
add_test(NAME installed_programs
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.sh ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:reachtree>)
add_test(NAME debian_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/package_test.sh ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:reachtree>)
# Cross-built, they are built for the same target (CMake reads the toolchain file from the
# environment) and run through the emulator.
set(installed_environment PROGRAM_EMULATOR=${PROGRAM_EMULATOR})
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND installed_environment CMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
set_tests_properties(installed_programs debian_package
                     PROPERTIES TIMEOUT 900 ENVIRONMENT "${installed_environment}")

add_test(NAME manual_pages
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/manual_pages_test.sh
                 ${PROJECT_SOURCE_DIR}/docs/varhist.1 ${PROJECT_SOURCE_DIR}/docs/reachtree.1)
