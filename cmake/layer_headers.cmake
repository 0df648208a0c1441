# A layer's headers for a target and those that link it, and for nothing else: the headers
# keep their paths from the project root ("runtime/stop.h"), while a layer above or beside
# is not on the include path at all, so that an include of it fails to build.

# layer_headers(TARGET FOLDER): FOLDER is the layer's folder from the project root
# (runtime, graphics/core, ...). The build tree gets include/TARGET/FOLDER, a link to the
# source folder, and TARGET gets include/TARGET as its include folder.
function(layer_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
