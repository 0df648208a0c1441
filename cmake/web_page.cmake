# A program's web page: one self-contained file, the program's page template with the
# program's JavaScript (its WebAssembly inside) put in place of the line "<!-- program -->".
# The page is written beside the build's top folder, as <target>.html, with the
# Content-Security-Policy that a server may send with it in <target>.csp.
function(add_web_page target template)
  set(page ${CMAKE_BINARY_DIR}/${target}.html)
  set(policy ${CMAKE_BINARY_DIR}/${target}.csp)
  add_custom_command(OUTPUT ${page} ${policy}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DPROGRAM=$<TARGET_FILE:${target}>
            -DPAGE=${page} -DPOLICY=${policy} -P ${PROJECT_SOURCE_DIR}/cmake/make_web_page.cmake
    DEPENDS ${target} ${template} ${PROJECT_SOURCE_DIR}/cmake/make_web_page.cmake
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${page})
endfunction()
