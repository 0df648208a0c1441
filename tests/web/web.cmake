# The web platform's pieces that build natively, and the pages of the web build.
add_executable(browser_keys_test web/browser_keys_test.cpp)
target_link_libraries(browser_keys_test PRIVATE browser_keys GTest::gtest_main)
gtest_discover_tests(browser_keys_test)

# The web pages that scripts/web makes in build-web/, opened from disk in headless Chromium
# and Firefox ESR and compared with this build's programs; skipped, saying so, without them.
foreach(browser chromium firefox)
  add_test(NAME WebPages.${browser}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pages_test.py ${browser}
            ${PROJECT_SOURCE_DIR}/build-web $<TARGET_FILE:varhist> $<TARGET_FILE:reachtree>
            ${FAKETIME_LIBRARY})
  # Labelled as the tests that need another build, which scripts/test runs after that build.
  set_tests_properties(WebPages.${browser} PROPERTIES LABELS "cross;web" TIMEOUT 600
                       SKIP_RETURN_CODE 77)
endforeach()
