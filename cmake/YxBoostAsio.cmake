# Boost.Asio and Boost.Beast (libboost1.74-dev, header-only) as the interface target yx_asio,
# with the Windows socket libraries in the cross build. The native build finds them through
# Boost's CMake package. The cross build must not put all of /usr/include on MinGW's path (the
# build machine's C library headers would shadow MinGW's), so it points at a generated folder
# holding nothing but a link to Boost's header folder.
if(TARGET yx_asio)
  return()
endif()
add_library(yx_asio INTERFACE)
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS /usr/include/boost/beast.hpp)
    message(FATAL_ERROR "/usr/include/boost/beast.hpp is missing: install libboost1.74-dev")
  endif()
  set(yx_boost_folder ${CMAKE_BINARY_DIR}/boost-headers)
  file(MAKE_DIRECTORY ${yx_boost_folder})
  file(CREATE_LINK /usr/include/boost ${yx_boost_folder}/boost SYMBOLIC)
  target_include_directories(yx_asio SYSTEM INTERFACE ${yx_boost_folder})
  target_link_libraries(yx_asio INTERFACE ws2_32 mswsock)
  # Windows 7 and later; Asio otherwise assumes Windows XP's socket interface.
  target_compile_definitions(yx_asio INTERFACE _WIN32_WINNT=0x0601)
  # MinGW's GCC 12 takes Beast's inflate tables and UTF-8 checker for out-of-bounds accesses
  # once inlined (false reports inside Boost's own headers).
  target_compile_options(yx_asio INTERFACE -Wno-array-bounds -Wno-stringop-overflow)
else()
  find_package(boost_headers 1.74 CONFIG REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(yx_asio INTERFACE Boost::headers Threads::Threads)
endif()
