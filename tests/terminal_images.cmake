# Terminal images: the sixel and kitty encodings of a frame and where on the screen it goes.
add_executable(terminal_images_tests
  kitty_image_test.cpp
  kitty_reader.cpp
  sixel_decoder.cpp
  sixel_test.cpp
  terminal_placement_test.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/kitty_image.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/sixel.cpp
  ${PROJECT_SOURCE_DIR}/graphics/devices/terminal_placement.cpp
)
target_link_libraries(terminal_images_tests PRIVATE varhist_core png_reader GTest::gtest_main)
gtest_discover_tests(terminal_images_tests)
