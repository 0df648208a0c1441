add_executable(reachtree_tests
  marking_test.cpp
)
target_link_libraries(reachtree_tests PRIVATE reachtree_core GTest::gtest_main)
gtest_discover_tests(reachtree_tests)
