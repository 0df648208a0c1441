# Screen devices: the terminal key decoder; the window and terminal devices end to end.
add_executable(terminal_keys_test terminal_keys_test.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_keys.cpp)
target_include_directories(terminal_keys_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(terminal_keys_test PRIVATE GTest::gtest_main)
gtest_discover_tests(terminal_keys_test)
