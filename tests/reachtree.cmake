add_library(reachtree_test_support STATIC expected_report.cpp)
target_include_directories(reachtree_test_support PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(reachtree_tests
  marking_test.cpp
  report_test.cpp
  walk_test.cpp
)
target_link_libraries(reachtree_tests PRIVATE reachtree_core reachtree_test_support child_process
                      GTest::gtest_main)
gtest_discover_tests(reachtree_tests)

# Runs the real program, so it must be built first.
add_executable(reachtree_run_tests output_faults_test.cpp)
target_compile_definitions(reachtree_run_tests PRIVATE REACHTREE_PATH="$<TARGET_FILE:reachtree>")
target_link_libraries(reachtree_run_tests PRIVATE reachtree_test_support child_process exec_program
                      GTest::gtest_main)
add_dependencies(reachtree_run_tests reachtree)
gtest_discover_tests(reachtree_run_tests)
