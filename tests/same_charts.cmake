# The same charts on every processor: chart_counts writes the counts of the four charts for
# one clock time; this build's counts are compared with those of the cross builds that
# scripts/cross makes in build-aarch64/ and build-i386/.
add_executable(chart_counts chart_counts.cpp)
target_link_libraries(chart_counts PRIVATE varhist_core)
# How another build starts it, a word a line: the emulator's words, then the program.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\n" emulator_lines)
if(emulator_lines)
  string(APPEND emulator_lines "\n")
endif()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/chart_counts.command
     CONTENT "${emulator_lines}$<TARGET_FILE:chart_counts>\n")

# The comparison runs in the build for this machine only. Its label lets scripts/test run it
# after the cross builds; without one a case is skipped and says so.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(same_charts_test same_charts_test.cpp)
  target_link_libraries(same_charts_test PRIVATE runtime child_process GTest::gtest_main)
  target_compile_definitions(same_charts_test PRIVATE
    OWN_CHART_COUNTS_COMMAND="${CMAKE_CURRENT_BINARY_DIR}/chart_counts.command"
    CROSS_BUILD_PREFIX="${PROJECT_SOURCE_DIR}/build-")
  add_dependencies(same_charts_test chart_counts)
  gtest_discover_tests(same_charts_test PROPERTIES LABELS cross TIMEOUT 1200
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
