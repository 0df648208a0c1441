# A build folder configured before the headers were linked one by one holds a link of a whole
# layer folder (include/runtime/runtime -> runtime/). Linking the headers of a folder inside
# it (runtime/web) must replace that link, never write through it into the sources.
# Run as cmake -DLAYER_HEADERS=cmake/layer_headers.cmake -DWORK=FOLDER -P this file.
include(${LAYER_HEADERS})
file(REMOVE_RECURSE ${WORK})
set(PROJECT_SOURCE_DIR ${WORK}/source)
file(WRITE ${PROJECT_SOURCE_DIR}/runtime/stop.h "")
file(WRITE ${PROJECT_SOURCE_DIR}/runtime/web/clock.h "")
file(WRITE ${PROJECT_SOURCE_DIR}/runtime/web/clock.cpp "")
set(root ${WORK}/include/runtime)
file(MAKE_DIRECTORY ${root})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/runtime ${root}/runtime SYMBOLIC)

header_links(${root} runtime/web clock.h)
header_links(${root} runtime stop.h)

foreach(source IN ITEMS runtime/stop.h runtime/web/clock.h runtime/web/clock.cpp)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${source} OR IS_SYMLINK ${PROJECT_SOURCE_DIR}/${source})
    message(FATAL_ERROR "the source ${source} was replaced through the old link")
  endif()
endforeach()
foreach(header IN ITEMS runtime/stop.h runtime/web/clock.h)
  file(READ_SYMLINK ${root}/${header} target)
  if(NOT target STREQUAL ${PROJECT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "${root}/${header} is no link to its source")
  endif()
endforeach()
if(IS_SYMLINK ${root}/runtime)
  message(FATAL_ERROR "the old link of the whole folder is still there")
endif()
