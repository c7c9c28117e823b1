# What `cmake --install` puts where (GNUInstallDirs), and the Debian packages CPack builds from
# it: "lanehold" (component game: the game, lanehold-save, the data files, desktop entry, icons,
# AppStream data, manual pages, bash completions) and "lanehold-server" (component server: the
# backend with its systemd unit, settings file and system user). scripts/package builds both.
set(LANEHOLD_APP_ID com.lanehold.game)
set(LANEHOLD_SERVER_ENV "${CMAKE_INSTALL_FULL_SYSCONFDIR}/lanehold/server.env")
set(generated "${PROJECT_BINARY_DIR}/packaging")
set(outputs "")

# The icon, drawn by the game's painter in the sizes desktops look for.
set(icon_sizes 16 32 48 64 128 256)
set(icon_files "")
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files "${generated}/icons/${size}x${size}/apps/${LANEHOLD_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND lanehold-render-icons "${generated}/icons" ${LANEHOLD_APP_ID} ${icon_sizes}
  DEPENDS lanehold-render-icons
  COMMENT "Drawing the desktop icon"
  VERBATIM)
list(APPEND outputs ${icon_files})

# Bash completions, each written by its program from the option table it parses with.
foreach(program lanehold lanehold-save lanehold-server)
  set(file "${generated}/completions/${program}")
  add_custom_command(OUTPUT "${file}"
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DARGS=--bash-completion
            -DOUTPUT=${file} -P ${PROJECT_SOURCE_DIR}/cmake/program_output.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/program_output.cmake
    COMMENT "Writing the bash completion of ${program}"
    VERBATIM)
  list(APPEND outputs "${file}")
endforeach()

# Manual pages from each program's --help and --version.
find_program(HELP2MAN help2man)
set(LANEHOLD_MAN_PAGES "")
if(HELP2MAN)
  foreach(page "lanehold|6|an idle lane-defence game"
               "lanehold-save|1|decode, encode and verify Lanehold's save files"
               "lanehold-server|8|the Lanehold game backend")
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 program)
    list(GET page 1 section)
    list(GET page 2 name)
    set(file "${generated}/man/${program}.${section}")
    add_custom_command(OUTPUT "${file}"
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=${section} --name=${name}
              --output=${file} $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND outputs "${file}")
    list(APPEND LANEHOLD_MAN_PAGES "${file}")
  endforeach()
else()
  message(WARNING "help2man not found: no manual pages are installed (scripts/bootstrap installs it)")
endif()

configure_file(packaging/com.lanehold.game.metainfo.xml.in
               "${generated}/${LANEHOLD_APP_ID}.metainfo.xml" @ONLY)
configure_file(packaging/lanehold-server.service.in "${generated}/lanehold-server.service" @ONLY)
configure_file(packaging/server-postinst.in "${generated}/debian-server/postinst" @ONLY)
file(COPY packaging/server-prerm DESTINATION "${generated}/debian-server")
file(RENAME "${generated}/debian-server/server-prerm" "${generated}/debian-server/prerm")
file(COPY packaging/server-postrm DESTINATION "${generated}/debian-server")
file(RENAME "${generated}/debian-server/server-postrm" "${generated}/debian-server/postrm")
file(WRITE "${generated}/debian-server/conffiles" "${LANEHOLD_SERVER_ENV}\n")

add_custom_target(lanehold_install_files ALL DEPENDS ${outputs})

# The game.
install(TARGETS lanehold lanehold-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lanehold/assets COMPONENT game)
install(FILES packaging/${LANEHOLD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES "${generated}/${LANEHOLD_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(DIRECTORY "${generated}/icons/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT game)
install(FILES "${generated}/completions/lanehold" "${generated}/completions/lanehold-save"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT game)

# The server.
install(TARGETS lanehold-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES "${generated}/completions/lanehold-server"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT server)
install(FILES "${generated}/lanehold-server.service" DESTINATION lib/systemd/system
        COMPONENT server)
# Under /usr the settings go to /etc (as GNUInstallDirs has it); under any other prefix, below it.
set(server_env_destination "${CMAKE_INSTALL_SYSCONFDIR}/lanehold")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(server_env_destination "${CMAKE_INSTALL_FULL_SYSCONFDIR}/lanehold")
endif()
install(FILES packaging/server.env DESTINATION "${server_env_destination}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT server)

foreach(file IN LISTS LANEHOLD_MAN_PAGES)
  get_filename_component(name "${file}" NAME)
  string(REGEX MATCH "[0-9]$" section "${name}")
  set(component game)
  if(name MATCHES "^lanehold-server")
    set(component server)
  endif()
  install(FILES "${file}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanehold)
set(CPACK_PACKAGE_VENDOR "The Lanehold developers")
set(CPACK_PACKAGE_CONTACT "The Lanehold developers <lanehold@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lanehold)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "An idle lane-defence game\nA wall with towers and a squad of stickman troops hold a lane against waves; with lanehold-save, the save file tool.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lanehold-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "The Lanehold game backend\nAccounts, title and player data, server time, statistics and leaderboards over HTTP/JSON, stored in SQLite or PostgreSQL; a systemd service, installed disabled.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${generated}/debian-server/postinst;${generated}/debian-server/prerm;${generated}/debian-server/postrm;${generated}/debian-server/conffiles")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
