# The web build's setup under emscripten's toolchain: no desktop, no librsvg or cairo; the JSON
# headers from the system; exceptions on (the game reports faults with them), as WebAssembly's
# own exceptions (phone browsers since 2021: Chrome 95, Safari 15.2, Firefox 100): emulated in
# JavaScript every call that may throw went out through the page and back, and reading the
# manifest took twice as long (first logo frame about 460 ms, now about 260 ms, from the offline
# cache at 390x844, ratio 3), the wasm 715 KB (now 600 KB).
set(DRESSUP_DESKTOP OFF CACHE BOOL "" FORCE)
set(DRESSUP_BENCH OFF CACHE BOOL "" FORCE)
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The toolchain looks for packages only inside emscripten's own sysroot; the JSON library is
# headers alone, so its folder is linked into the build and used from there.
find_path(DRESSUP_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_dir ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${json_dir})
file(CREATE_LINK ${DRESSUP_JSON_INCLUDE}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${json_dir})

# emcc's optimiser runs under node and needs acorn, which Debian installs where node does not
# look by default; every compile and link is run with NODE_PATH pointing there.
execute_process(COMMAND dpkg -L node-acorn OUTPUT_VARIABLE acorn_files ERROR_QUIET)
string(REGEX MATCH "[^\n]*/acorn/package.json" acorn_package "${acorn_files}")
if(NOT acorn_package)
  message(FATAL_ERROR "node-acorn is missing (tools/install-deps web installs it)")
endif()
get_filename_component(acorn_dir ${acorn_package} DIRECTORY)
get_filename_component(DRESSUP_NODE_PATH ${acorn_dir} DIRECTORY)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${DRESSUP_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${DRESSUP_NODE_PATH})

# Node runs what is built for it (test discovery, ctest); this emscripten's loader breaks on
# node's own fetch.
find_program(NODE_JS_EXECUTABLE NAMES nodejs node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)
