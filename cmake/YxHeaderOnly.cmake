# The header-only libraries from Debian, as two interface targets:
#   yx_json  nlohmann-json (nlohmann-json3-dev)
#   yx_asio  Boost.Asio and Boost.Beast (libboost1.74-dev), with the Windows socket libraries
# The native build finds them through their CMake packages. The cross build must not put all
# of /usr/include on MinGW's path (the host's C headers would shadow its own), so it points at a
# generated folder holding nothing but links to the two libraries' header folders.
if(CMAKE_CROSSCOMPILING)
  set(yx_header_folder ${CMAKE_BINARY_DIR}/header-only)
  foreach(library boost nlohmann)
    if(NOT EXISTS /usr/include/${library})
      message(FATAL_ERROR "/usr/include/${library} is missing: install libboost1.74-dev and nlohmann-json3-dev")
    endif()
    file(MAKE_DIRECTORY ${yx_header_folder})
    file(CREATE_LINK /usr/include/${library} ${yx_header_folder}/${library} SYMBOLIC)
  endforeach()
  add_library(yx_json INTERFACE)
  target_include_directories(yx_json SYSTEM INTERFACE ${yx_header_folder})
  add_library(yx_asio INTERFACE)
  target_include_directories(yx_asio SYSTEM INTERFACE ${yx_header_folder})
  target_link_libraries(yx_asio INTERFACE ws2_32 mswsock)
  # Windows 7 and later; Asio otherwise assumes Windows XP's socket interface.
  target_compile_definitions(yx_asio INTERFACE _WIN32_WINNT=0x0601)
  # MinGW's GCC 12 takes Beast's inflate tables for out-of-bounds reads once inlined (a false
  # report inside Boost's own headers).
  target_compile_options(yx_asio INTERFACE -Wno-array-bounds)
else()
  find_package(nlohmann_json 3.11 REQUIRED)
  find_package(boost_headers 1.74 REQUIRED)
  add_library(yx_json INTERFACE)
  target_link_libraries(yx_json INTERFACE nlohmann_json::nlohmann_json)
  add_library(yx_asio INTERFACE)
  target_link_libraries(yx_asio INTERFACE Boost::headers)
  find_package(Threads REQUIRED)
  target_link_libraries(yx_asio INTERFACE Threads::Threads)
endif()
