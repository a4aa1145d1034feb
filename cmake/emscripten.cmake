# SPDX-License-Identifier: MIT
# Finds emscripten's CMake toolchain beside the emcc on the PATH, so the web
# presets work with a distribution's package and with emsdk alike. Included
# before project(), only when the web backend is asked for without a toolchain.
find_program(ZANFIRO_EMCC emcc PATHS "$ENV{EMSCRIPTEN}" NO_CACHE)
if(NOT ZANFIRO_EMCC)
    message(FATAL_ERROR "The web backend needs emscripten's emcc on the PATH: scripts/setup.sh --web installs it")
endif()
# emcc may be a link (Debian's points into /usr/share/emscripten); the
# toolchain lives beside the real one.
file(REAL_PATH "${ZANFIRO_EMCC}" emcc_real)
get_filename_component(emscripten_root "${emcc_real}" DIRECTORY)
set(toolchain "${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${toolchain}")
    message(FATAL_ERROR "No Emscripten.cmake beside ${emcc_real}: set CMAKE_TOOLCHAIN_FILE to emscripten's")
endif()
set(CMAKE_TOOLCHAIN_FILE "${toolchain}" CACHE FILEPATH "emscripten's toolchain")

# The tests' programs run under node, which fetches the .wasm by path only
# without its experimental fetch.
find_program(ZANFIRO_NODE NAMES node nodejs)
if(ZANFIRO_NODE AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ZANFIRO_NODE};--no-experimental-fetch" CACHE STRING "Runs the tests' programs")
endif()
