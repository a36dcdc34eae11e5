# yx_library(<folder> [DEPS libs...] [EXTRA_SOURCES files...]) builds the static library
# yx_<folder> from the .cpp files of the calling folder. Headers are included from src/
# ("store/store.h"), so every layer names what it uses by folder. A folder of headers only
# becomes an interface library, so its users link it the same way.
function(yx_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_EXTRA_SOURCES})
  if(sources)
    add_library(yx_${folder} STATIC ${sources})
    target_include_directories(yx_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(yx_${folder} PUBLIC ${ARG_DEPS})
  else()
    add_library(yx_${folder} INTERFACE)
    target_include_directories(yx_${folder} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(yx_${folder} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
