# The Windows machine. Cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake)
# it is the program; in a native build only its key table is built, for its
# tests.
if(WIN32)
  # MinGW's C library declares localtime_r, which the machine's time of day
  # uses, only when asked to.
  add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
  enable_language(RC)
  set(WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})
  file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS ${WIN32_DIR}/*.cpp)
  # Its icon: the menu icons' sizes in one file.
  set(PIPELINK_ICO ${CMAKE_BINARY_DIR}/pipelink.ico)
  set(PIPELINK_MANIFEST ${WIN32_DIR}/pipelink.manifest)
  set(ICON_PNGS)
  foreach(n 16 32 48 64 128 256)
    list(APPEND ICON_PNGS ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${n}x${n}/apps/pipelink.png)
  endforeach()
  add_custom_command(OUTPUT ${PIPELINK_ICO}
                     COMMAND bash ${WIN32_DIR}/make-ico.sh ${PIPELINK_ICO} ${ICON_PNGS}
                     DEPENDS ${WIN32_DIR}/make-ico.sh ${ICON_PNGS} VERBATIM)
  configure_file(${WIN32_DIR}/pipelink.rc.in ${CMAKE_BINARY_DIR}/pipelink.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/pipelink.rc PROPERTIES
                              OBJECT_DEPENDS "${PIPELINK_ICO};${PIPELINK_MANIFEST}")
  add_executable(pipelink WIN32 ${WIN32_SOURCES} ${CMAKE_BINARY_DIR}/pipelink.rc)
  target_link_libraries(pipelink PRIVATE pipelink_flow user32 gdi32 winmm shell32 synchronization)
  # The C++ runtime inside the program: nothing to ship beside it.
  target_link_options(pipelink PRIVATE -static $<$<CONFIG:Release>:-s>)
  set_target_properties(pipelink PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

if(NOT WIN32 AND NOT EMSCRIPTEN)
  add_library(pipelink_win32_keys STATIC ${CMAKE_CURRENT_LIST_DIR}/win32_keys.cpp)
  target_link_libraries(pipelink_win32_keys PUBLIC pipelink_platform)
  # Its tests hold the table up against the window's and the page's.
  if(PIPELINK_TESTS AND TARGET pipelink_sdl AND TARGET pipelink_web_keys)
    pipelink_test_binary(win32 ${CMAKE_CURRENT_LIST_DIR}/tests pipelink_win32_keys pipelink_sdl pipelink_web_keys)
  endif()
endif()
