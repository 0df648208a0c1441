# Graphics layer: drawing operations, the image device, the device choice.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_PNG REQUIRED IMPORTED_TARGET libpng)

add_library(png_reader STATIC png_reader.cpp)
target_include_directories(png_reader PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(png_reader PUBLIC PkgConfig::TEST_PNG)

add_executable(graphics_tests
  device_choice_test.cpp
  framebuffer_test.cpp
  graph_test.cpp
  image_device_test.cpp
)
target_link_libraries(graphics_tests PRIVATE graphics png_reader child_process GTest::gtest_main)
gtest_discover_tests(graphics_tests)
