# Run by CPack on the staged files before it packs them: what a Debian package has beyond
# the installed files (copyright, changelog) and its manual pages compressed.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/varhist")
set(man "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/man/man1")
file(COPY "${CPACK_VARHIST_PACKAGE_DIR}/copyright" DESTINATION "${doc}")
file(COPY "${CPACK_VARHIST_PACKAGE_DIR}/changelog" DESTINATION "${doc}")
file(GLOB pages "${man}/*.1" "${doc}/changelog")
foreach(file IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
