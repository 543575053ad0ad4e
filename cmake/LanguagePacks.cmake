# daridadod_language_pack(<pack file> <.ts source> <pictures folder> <work folder>
#                         [DOCS <documentation folder>])
# Compiles the .ts (its "@DOCS@" replaced by the DOCS folder, by default
# DARIDADOD2_DOCS_FOLDER) with
# lrelease -idbased and binds it with the folder's *.svg pictures into one
# binary resource: texts.qm and pictures/<id>.svg. Appends the pack file to
# the caller's variable `packs`.
# lrelease comes with qt6-l10n-tools, beside Qt's other host programs.
find_program(DARIDADOD2_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)

function(daridadod_language_pack pack source pictures_folder work)
  cmake_parse_arguments(PACK "" "DOCS" "" ${ARGN})
  set(DOCS ${DARIDADOD2_DOCS_FOLDER})
  if(PACK_DOCS)
    set(DOCS ${PACK_DOCS})
  endif()
  configure_file(${source} ${work}/texts.ts @ONLY)

  file(GLOB pictures CONFIGURE_DEPENDS ${pictures_folder}/*.svg)
  set(qrc "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"texts.qm\">${work}/texts.qm</file>\n")
  foreach(picture IN LISTS pictures)
    get_filename_component(name ${picture} NAME)
    string(APPEND qrc "    <file alias=\"pictures/${name}\">${picture}</file>\n")
  endforeach()
  string(APPEND qrc "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${work}/pack.qrc CONTENT "${qrc}")

  get_filename_component(pack_name ${pack} NAME)
  get_filename_component(pack_folder ${pack} DIRECTORY)
  add_custom_command(
    OUTPUT ${work}/texts.qm
    COMMAND ${DARIDADOD2_LRELEASE} -idbased -silent ${work}/texts.ts -qm ${work}/texts.qm
    DEPENDS ${work}/texts.ts
    COMMENT "Compiling the texts of ${pack_name}")
  add_custom_command(
    OUTPUT ${pack}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pack_folder}
    COMMAND Qt6::rcc --binary ${work}/pack.qrc -o ${pack}
    DEPENDS ${work}/texts.qm ${work}/pack.qrc ${pictures}
    COMMENT "Building the language pack ${pack_name}")
  set(packs ${packs} ${pack} PARENT_SCOPE)
endfunction()
