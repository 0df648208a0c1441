# varhist: the numbers, the phases, the chart in pixels, the key wait; the real binary.
add_executable(varhist_tests
  device_settings_test.cpp
  draw_chart_test.cpp
  varhist_numbers_test.cpp
  varhist_phases_test.cpp
  wait_key_test.cpp
)
target_link_libraries(varhist_tests PRIVATE varhist_core GTest::gtest_main)
# Its module lookup test finds the modules that were built.
add_dependencies(varhist_tests window_device terminal_device)
gtest_discover_tests(varhist_tests)

find_file(FAKETIME_LIBRARY libfaketime.so.1 PATH_SUFFIXES faketime
  PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib)
if(NOT FAKETIME_LIBRARY)
  set(FAKETIME_LIBRARY "")
endif()
add_executable(varhist_end_to_end_tests varhist_end_to_end_test.cpp)
target_link_libraries(varhist_end_to_end_tests PRIVATE png_reader child_process exec_program
                      GTest::gtest_main)
target_compile_definitions(varhist_end_to_end_tests PRIVATE
  VARHIST_BINARY="$<TARGET_FILE:varhist>" FAKETIME_LIBRARY="${FAKETIME_LIBRARY}")
add_dependencies(varhist_end_to_end_tests varhist)
gtest_discover_tests(varhist_end_to_end_tests PROPERTIES TIMEOUT 60)
