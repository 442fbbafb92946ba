# The game in a web page, for emcmake: the game's sources and the web
# machine, linked into one self-contained build-web/pipelink.html.
# Included from the top-level CMakeLists.txt when the compiler is emcc.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -Wpedantic -fexceptions)

# The machine's shared pieces (not its other backends) and the whole game,
# folder by folder, without the window's program entry.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/board/*.cpp
  ${PROJECT_SOURCE_DIR}/src/rules/*.cpp
  ${PROJECT_SOURCE_DIR}/src/display/*.cpp
  ${PROJECT_SOURCE_DIR}/src/play/*.cpp
  ${PROJECT_SOURCE_DIR}/src/screens/*.cpp
  ${PROJECT_SOURCE_DIR}/src/game/*.cpp
  ${PROJECT_SOURCE_DIR}/src/flow/*.cpp)
list(FILTER WEB_GAME_SOURCES EXCLUDE REGEX "/main\\.cpp$")

set(WEB_SHELL ${PROJECT_SOURCE_DIR}/src/platform/web/shell.html)
set(CMAKE_EXECUTABLE_SUFFIX ".html")
add_executable(pipelink ${WEB_SOURCES} ${WEB_GAME_SOURCES})
target_include_directories(pipelink PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_options(pipelink PRIVATE
  -fexceptions
  # The game's waits block; ASYNCIFY lets each one hand the browser its turn.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # One file: the wasm and the script inside the page.
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createPipelink -sENVIRONMENT=web -sMINIFY_HTML=0
  -sINITIAL_MEMORY=16MB
  --shell-file ${WEB_SHELL})
set_target_properties(pipelink PROPERTIES LINK_DEPENDS ${WEB_SHELL}
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
