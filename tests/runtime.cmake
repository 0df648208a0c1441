find_package(Threads REQUIRED)
add_library(child_process STATIC child_process.cpp)
target_include_directories(child_process PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(runtime_tests
  runtime_checked_int_test.cpp
  runtime_complaint_test.cpp
  runtime_numbers_test.cpp
  runtime_output_test.cpp
  runtime_stop_test.cpp
  runtime_write_all_test.cpp
)
target_link_libraries(runtime_tests PRIVATE runtime child_process exec_program GTest::gtest_main
                      Threads::Threads)
# SoftExtended, in 128-bit integers, exists where they do (runtime/CMakeLists.txt).
if(HAVE_UINT128)
  target_sources(runtime_tests PRIVATE soft_extended_test.cpp)
endif()

add_executable(overflow_site overflow_site.cpp)
target_link_libraries(overflow_site PRIVATE runtime)
target_compile_definitions(runtime_tests PRIVATE OVERFLOW_SITE_PATH="$<TARGET_FILE:overflow_site>")
add_dependencies(runtime_tests overflow_site)
gtest_discover_tests(runtime_tests)

# SoftExtended is measured against the x87 itself where both exist, and its logarithm against
# libquadmath's.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  add_executable(soft_extended_x87_tests soft_extended_x87_test.cpp soft_logarithm_test.cpp)
  target_link_libraries(soft_extended_x87_tests PRIVATE runtime GTest::gtest_main quadmath)
  gtest_discover_tests(soft_extended_x87_tests)
endif()
