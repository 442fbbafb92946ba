# The game in a web page, for emcmake: the game's sources and the web
# machine, linked into one self-contained build-web/pipelink.html.
# Included from the top-level CMakeLists.txt when the compiler is emcc.

# The game's own libraries come from the top-level file; here only the web
# machine and its program entry.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/*.cpp)

set(WEB_SHELL ${PROJECT_SOURCE_DIR}/src/platform/web/shell.html)
set(CMAKE_EXECUTABLE_SUFFIX ".html")
add_executable(pipelink ${WEB_SOURCES} ${PROJECT_SOURCE_DIR}/src/flow/web_main.cpp)
target_link_libraries(pipelink PRIVATE pipelink_flow)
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
