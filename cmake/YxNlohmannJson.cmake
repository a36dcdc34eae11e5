# nlohmann-json, the project's one JSON library (header-only), as the target
# nlohmann_json::nlohmann_json in every build, from the Debian package's own CMake config.
# That config names /usr/include as the headers' folder. The MinGW cross build must not search
# all of it (the build machine's C library headers would shadow MinGW's), so there the target
# points at a folder of the build that holds the library's headers alone. The package is
# found outside CMAKE_FIND_ROOT_PATH: a header-only library needs no build for the target.
find_package(nlohmann_json 3.11 CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
if(CMAKE_CROSSCOMPILING)
  get_target_property(yx_nlohmann_json_headers nlohmann_json::nlohmann_json
                      INTERFACE_INCLUDE_DIRECTORIES)
  list(GET yx_nlohmann_json_headers 0 yx_nlohmann_json_headers)
  set(yx_nlohmann_json_own ${CMAKE_BINARY_DIR}/nlohmann_json/include)
  file(COPY ${yx_nlohmann_json_headers}/nlohmann DESTINATION ${yx_nlohmann_json_own})
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${yx_nlohmann_json_own})
endif()
