# Run by CPack on the staged files before it packs them: what each Debian package has beyond
# its installed files (copyright, changelog) and its manual pages compressed; and the least
# chafa that the terminal device works with, which its symbols alone do not tell.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}")
  set(doc "${root}/usr/share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  file(COPY "${CPACK_VARHIST_PACKAGE_DIR}/copyright" "${CPACK_VARHIST_PACKAGE_DIR}/changelog"
       DESTINATION "${doc}")
  file(GLOB pages "${root}/usr/share/man/man1/*.1" "${doc}/changelog")
  foreach(file IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
# dpkg-shlibdeps, which CPack runs in the staged folder, takes a library's dependency from
# debian/shlibs.local over its symbols file; CPack removes the folder after it.
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/terminal/debian/shlibs.local"
     "libchafa 0 libchafa0 (>= 1.12)\n")
