# Where `cmake --install` puts the game, and the Debian package CPack makes of
# it. Games go to games/ under the prefix (/usr/games), as Debian keeps them.
include(GNUInstallDirs)

set(PIPELINK_INSTALL_GAMESDIR "games" CACHE STRING "Where the game's programs go, under the prefix")
set(PIPELINK_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/pipelink)

install(TARGETS pipelink RUNTIME DESTINATION ${PIPELINK_INSTALL_GAMESDIR})
if(TARGET pipelink-replay)
  install(TARGETS pipelink-replay RUNTIME DESTINATION ${PIPELINK_INSTALL_GAMESDIR})
endif()
install(FILES data/pipelink.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES data/org.pipelink.Pipelink.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES data/icons/hicolor/${size}x${size}/apps/pipelink.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog compressed as Debian ships them: gzip -9,
# without the name and time stamp, so that a rebuild gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(pair "data/pipelink.6:pipelink.6.gz" "data/pipelink-replay.6:pipelink-replay.6.gz"
             "CHANGELOG:changelog.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${target}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                     COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${CMAKE_BINARY_DIR}/doc/${target}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/doc/${target})
endforeach()
add_custom_target(pipelink_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/doc/pipelink.6.gz ${CMAKE_BINARY_DIR}/doc/pipelink-replay.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The licence travels in Debian's copyright format, which holds LICENSE's text.
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz data/copyright DESTINATION ${PIPELINK_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pipelink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Pipelink developers")
set(CPACK_PACKAGE_CONTACT "Pipelink developers <pipelink@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle of linked pipe pieces against the clock")
set(CPACK_PACKAGE_DESCRIPTION
    "Every level is a new random board of pipe pieces, 6 to 34 cells on a side.
A hidden path runs from an entry on one edge to an exit on the opposite edge.
The pieces are grouped into links: the cells of one link are scattered over
the board and all turn together. Turn links until an unbroken pipe leads from
the entry out through the exit, before the clock runs down and the walls
close in. Played with the keyboard on a 640x480 screen of 16 colours.
.
The package also holds pipelink-replay, which runs the game headless in
virtual time from a key script and writes pictures, state dumps and tones.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
