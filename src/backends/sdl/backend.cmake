# The window: SDL2 on the machine's own toolchain. Its program is pipelink.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pipelink_library(pipelink_sdl backends/sdl pipelink_platform PkgConfig::SDL2 Threads::Threads)

add_executable(pipelink ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pipelink PRIVATE pipelink_flow pipelink_sdl)
set_target_properties(pipelink PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(PIPELINK_TESTS)
  pipelink_test_binary(sdl ${CMAKE_CURRENT_LIST_DIR}/tests pipelink_sdl)
endif()
