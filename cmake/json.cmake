# JSON for Modern C++ (header-only): every JSON the project writes or reads, the host's
# report and the simulation's record. One name for it, quillon_json, in every build.
include_guard(GLOBAL)

find_package(nlohmann_json 3.11 REQUIRED CONFIG)
add_library(quillon_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  # The package sits among the build machine's own headers, which a cross build must not
  # see: it gets a folder of its own that holds only the package's headers, through a link.
  get_target_property(json_include_dirs nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  find_path(json_include_dir nlohmann/json.hpp PATHS ${json_include_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT json_include_dir)
    message(FATAL_ERROR "nlohmann/json.hpp not found in ${json_include_dirs}: run scripts/setup.sh")
  endif()
  set(json_view ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${json_view})
  file(CREATE_LINK ${json_include_dir}/nlohmann ${json_view}/nlohmann SYMBOLIC)
  target_include_directories(quillon_json SYSTEM INTERFACE ${json_view})
else()
  target_link_libraries(quillon_json INTERFACE nlohmann_json::nlohmann_json)
endif()
