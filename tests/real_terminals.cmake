# varhist in real terminal emulators under Xvfb, each chart's pixels found in a screenshot of
# the terminal's window and compared with the image device's drawing of the same run.
add_executable(chart_in_screenshot e2e/chart_in_screenshot.cpp)
target_link_libraries(chart_in_screenshot PRIVATE png_reader)
foreach(terminal IN ITEMS kitty kitty-full-screen xterm mlterm)
  add_test(NAME real_terminal_${terminal}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/real_terminal_test.sh
                   $<TARGET_FILE:varhist> "${FAKETIME_LIBRARY}"
                   $<TARGET_FILE:chart_in_screenshot> ${terminal}
                   ${CMAKE_CURRENT_BINARY_DIR}/real_terminal_${terminal})
  set_tests_properties(real_terminal_${terminal}
                       PROPERTIES TIMEOUT 600 ENVIRONMENT PROGRAM_EMULATOR=${PROGRAM_EMULATOR})
endforeach()
