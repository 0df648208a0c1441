add_library(child_process STATIC child_process.cpp)
target_include_directories(child_process PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(runtime_tests
  runtime_checked_int_test.cpp
  runtime_numbers_test.cpp
  runtime_output_test.cpp
  runtime_stop_test.cpp
)
target_link_libraries(runtime_tests PRIVATE runtime child_process GTest::gtest_main)
gtest_discover_tests(runtime_tests)
