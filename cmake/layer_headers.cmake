# A layer's headers for a target and those that link it, and for nothing else: the headers
# keep their paths from the project root ("runtime/stop.h"), while a layer above or beside
# is not on the include path at all, so that an include of it fails to build.

# header_links(ROOT FOLDER HEADER...): ROOT/FOLDER/HEADER, a link to each of FOLDER's HEADERs,
# and no other header there (one an earlier configuration offered, or a link of the whole
# folder); the folders inside are left as they are.
function(header_links root folder)
  # A link of a whole folder from an earlier configuration, at FOLDER or at a folder above
  # it, goes first: what is written below is then the build tree's own, never the sources
  # the link pointed at.
  set(path ${root})
  string(REPLACE "/" ";" steps ${folder})
  foreach(step IN LISTS steps)
    string(APPEND path /${step})
    if(IS_SYMLINK ${path})
      file(REMOVE ${path})
    endif()
  endforeach()
  file(GLOB stale LIST_DIRECTORIES false ${root}/${folder}/*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header}
         SYMBOLIC)
  endforeach()
endfunction()

# layer_headers(TARGET FOLDER [HEADER...]): FOLDER is the layer's folder from the project root
# (runtime, graphics/core, ...). TARGET's sources reach the headers in FOLDER itself, not
# those of the folders inside it, which are layers of their own; those that link TARGET
# reach the same, or where HEADERs are named only those, the layer's interface. The build
# tree gets include/TARGET/FOLDER with a link to each header offered, and where the
# interface is narrower include/TARGET.own/FOLDER with all of them for TARGET alone.
function(layer_headers target folder)
  file(GLOB own RELATIVE ${PROJECT_SOURCE_DIR}/${folder} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  set(offered ${ARGN})
  if(NOT offered)
    set(offered ${own})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  header_links(${root} ${folder} ${offered})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  elseif(offered STREQUAL own)
    target_include_directories(${target} PUBLIC ${root})
  else()
    header_links(${root}.own ${folder} ${own})
    target_include_directories(${target} PRIVATE ${root}.own INTERFACE ${root})
  endif()
endfunction()
