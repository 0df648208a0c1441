# Terminal images: the sixel and kitty encodings of a frame and where on the screen it goes.
add_executable(terminal_images_tests
  sixel_decoder.cpp
  sixel_test.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/sixel.cpp
)
target_link_libraries(terminal_images_tests PRIVATE varhist_core png_reader GTest::gtest_main)
gtest_discover_tests(terminal_images_tests)
