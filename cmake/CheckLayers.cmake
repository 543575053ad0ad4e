# Fails when a file under src/ includes a header of a folder above its own.
# Run as a test: cmake -DSOURCE_DIR=<top of the checkout> -P CheckLayers.cmake
#
# The floors, from the bottom; a folder may include its own floor and those
# below. The views folder holds the display-free view models on floor 1 (the
# controller drives them); the widgets that draw them belong with the shell.
cmake_minimum_required(VERSION 3.25)

set(floor_platform 0)
set(floor_storage 1)
set(floor_language 1)
set(floor_online 1)
set(floor_views 1)
set(floor_session 1)
set(floor_discovery 2)
set(floor_bridges 2)
set(floor_services 2)
set(floor_controller 3)
set(floor_shell 4)
set(floor_app 5)
# Folders of one floor that must not include each other this way round: the
# services route phone commands to the bridges, so the bridges never reach up
# into the services.
set(one_way "bridges>services")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED floor_${folder})
    list(APPEND violations "src/${source}: folder '${folder}' has no floor in cmake/CheckLayers.cmake")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^#include \"[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" included "${line}")
    if(NOT DEFINED floor_${included})
      list(APPEND violations "src/${source}: includes '${included}/', which has no floor")
    elseif(floor_${included} GREATER floor_${folder})
      list(APPEND violations "src/${source}: ${folder} (floor ${floor_${folder}}) includes ${included} (floor ${floor_${included}})")
    elseif("${folder}>${included}" IN_LIST one_way)
      list(APPEND violations "src/${source}: ${folder} includes ${included}, which is meant to include ${folder}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " report)
  message(FATAL_ERROR "Includes that reach a floor above their own:\n  ${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files under src/ include only their own floor or below")
