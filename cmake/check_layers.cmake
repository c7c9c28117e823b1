# Fails when a file under src/ includes a header of a layer it may not use. The linker refuses
# calls into a higher layer (see src/CMakeLists.txt); this check is the backstop for headers,
# whose inline code the linker never sees, and for the outside libraries each layer may use.
#
# Each layer is a folder (or a sub-folder with a target of its own) and lists what it may
# include besides itself.
set(allowed_platform "")
set(allowed_platform/system "platform")
set(allowed_engine "platform")
set(allowed_platform/headless "platform;engine")
set(allowed_platform/sdl "platform;engine")
# Linked only by the front end; it logs through util.
set(allowed_platform/desktop "platform;platform/system;engine;util")
set(allowed_util "platform;engine")
set(allowed_state "platform;platform/system;engine;util")
set(allowed_progression "platform;platform/system;engine;util;state")
set(allowed_online "platform;platform/system;engine;util;state;progression;server")
set(allowed_battle "platform;platform/system;engine;util;state;progression")
set(allowed_ui/style "platform;engine")
set(allowed_app
    "platform;platform/system;platform/headless;engine;util;state;progression;online;battle;ui/style")
set(allowed_ui
    "platform;platform/system;engine;util;state;progression;online;battle;ui/style;app")
set(allowed_frontend
    "platform;platform/system;platform/headless;platform/sdl;platform/desktop;engine;util;state;progression;online;battle;ui/style;app;ui")
# The command-line helpers sit below every layer; only CLI11 is theirs.
set(allowed_cli "")
set(allowed_server "cli")
# Programs the build runs (the icon): the painter and the offscreen renderer, nothing of the game.
set(allowed_tools "platform;platform/system;platform/sdl;engine;ui/style")
set(layers platform/system platform/headless platform/sdl platform/desktop ui/style platform engine util state
    progression online battle app ui frontend server cli tools)

# The layer of a path relative to src/ (sub-folder layers first), or "" outside every layer.
function(layer_of rel out)
  foreach(layer IN LISTS layers)
    if(rel MATCHES "^${layer}/")
      set(${out} "${layer}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(failures "")
file(GLOB_RECURSE files "${SRC_DIR}/*.hpp" "${SRC_DIR}/*.cpp")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${SRC_DIR}" "${file}")
  layer_of("${rel}" own)
  if(own STREQUAL "")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^#include \"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    layer_of("${CMAKE_MATCH_1}" target)
    if(target STREQUAL "" OR target STREQUAL own)
      continue()
    endif()
    list(FIND allowed_${own} "${target}" found)
    if(found EQUAL -1)
      string(APPEND failures "${rel}: ${line} (${own} may not include ${target})\n")
    endif()
  endforeach()
  if(NOT own MATCHES "^(online|server)$")
    file(STRINGS "${file}" backend REGEX "^#include [<\"](httplib|sqlite3)")
    if(backend)
      string(APPEND failures "${rel}: the network library or the database outside online/ and server/\n")
    endif()
  endif()
  # Only the server's storage speaks to PostgreSQL.
  if(NOT own STREQUAL "server")
    file(STRINGS "${file}" postgres REGEX "^#include [<\"]libpq")
    if(postgres)
      string(APPEND failures "${rel}: the PostgreSQL client library outside server/\n")
    endif()
  endif()
  if(NOT own STREQUAL "platform/sdl")
    file(STRINGS "${file}" sdl REGEX "^#include [<\"]SDL")
    if(sdl)
      string(APPEND failures "${rel}: SDL outside platform/sdl\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Layering violations:\n${failures}")
endif()
message(STATUS "layering ok")
