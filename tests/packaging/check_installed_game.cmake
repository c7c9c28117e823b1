# Builds the Debian packages of this build with CPack, unpacks the game's into a temporary root
# (dpkg-deb -x: no root needed, nothing of the system touched) and runs the unpacked programs
# from there, away from the source tree: a headless minute of the game on a fresh data folder,
# a save file round trip through lanehold-save on the installed settings, and the installed
# bash completion. The game must say it read the data files under the temporary root.
set(work "${WORK_DIR}/package_install")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/home")

execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -B "${work}/out"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${work}/out/lanehold_*.deb")
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND dpkg-deb -x ${debs} "${work}/root" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${rc}): ${err}")
endif()

file(GLOB_RECURSE game "${work}/root/*")
list(FILTER game INCLUDE REGEX "/bin/lanehold$")
if(NOT game)
  message(FATAL_ERROR "the package holds no bin/lanehold")
endif()
get_filename_component(bin "${game}" DIRECTORY)
get_filename_component(prefix "${bin}" DIRECTORY)
set(share "${prefix}/share")
set(app com.lanehold.game)
set(expected
    "${bin}/lanehold-save"
    "${share}/lanehold/assets/config/settings.json"
    "${share}/applications/${app}.desktop"
    "${share}/metainfo/${app}.metainfo.xml"
    "${share}/bash-completion/completions/lanehold"
    "${share}/bash-completion/completions/lanehold-save")
foreach(size 16 32 48 64 128 256)
  list(APPEND expected "${share}/icons/hicolor/${size}x${size}/apps/${app}.png")
endforeach()
if(EXPECT_MAN_PAGES)
  list(APPEND expected "${share}/man/man6/lanehold.6" "${share}/man/man1/lanehold-save.1")
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${file}")
    file(RELATIVE_PATH shown "${work}/root" "${file}")
    message(FATAL_ERROR "the game package lacks ${shown}")
  endif()
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net "${share}/metainfo/${app}.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the AppStream data does not validate:\n${out}\n${err}")
  endif()
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${share}/applications/${app}.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "the desktop entry does not validate:\n${out}\n${err}")
  endif()
endif()

# No path of the source tree is built into the program.
file(STRINGS "${game}" built_in REGEX "${SOURCE_DIR}/assets")
if(built_in)
  message(FATAL_ERROR "the installed game names the source tree's assets: ${built_in}")
endif()

# A fresh player in a home of its own, run from outside the source tree.
set(environment HOME=${work}/home --unset=XDG_DATA_HOME --unset=LANEHOLD_SAVE_KEY
                --unset=LANEHOLD_SAVE_IV SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment}
          "${game}" --headless --minutes 1 --data-dir "${work}/data"
  WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 400)
if(NOT rc EQUAL 0 OR NOT out MATCHES "boot done: [0-9]+ frames, 100%" OR
   NOT out MATCHES "battle: [0-9]+ levels cleared")
  message(FATAL_ERROR "the installed game's headless minute failed (${rc}):\n${out}\n${err}")
endif()
string(FIND "${out}" "\ndata files: ${share}/lanehold/assets\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read the installed data files:\n${out}")
endif()

# lanehold-save on the installed settings, the JSON from standard input.
file(WRITE "${work}/gs.json" "{\"IsOnMusic\": false, \"IdLanguage\": 0}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} "${bin}/lanehold-save" encode - "${work}/GS.jto"
  INPUT_FILE "${work}/gs.json" WORKING_DIRECTORY "${work}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed lanehold-save could not encode (${rc}): ${out}${err}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} "${bin}/lanehold-save" decode "${work}/GS.jto"
  WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"IsOnMusic\": false")
  message(FATAL_ERROR "the installed lanehold-save could not decode (${rc}): ${out}${err}")
endif()

# The installed completion offers the game's options.
execute_process(
  COMMAND bash -c "source \"$0\"; COMP_WORDS=(lanehold --pa); COMP_CWORD=1; _lanehold; echo \"\${COMPREPLY[*]}\""
          "${share}/bash-completion/completions/lanehold"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "--page\n")
  message(FATAL_ERROR "the installed completion did not complete --pa (${rc}): '${out}' ${err}")
endif()
message(STATUS "installed game ok:\n${out}")
