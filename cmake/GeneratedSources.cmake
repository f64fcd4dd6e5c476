# Sources the build generates, shared by the native and the browser build: the fonts,
# converted from Debian's packages, and the overview tables, whose one source the art
# tools read too, and the tile names of the art's catalogue. Needs TARNVIEW_ROOT (the
# repository) and Python3; sets FONT_GEN, CODEPAGE_GEN, TABLES_GEN, TILE_NAMES_GEN and
# GENERATED_DIR, and writes BuildDate.h there.
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The folder must exist before any generator writes into it.
file(MAKE_DIRECTORY ${GENERATED_DIR})

# Each generated source is written by a Python tool of the repository; the build runs it
# again when the tool or a file it reads (DEPENDS) changes.
function(tv_generate comment)
  cmake_parse_arguments(GEN "" "TOOL" "OUTPUT;ARGS;DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${GEN_OUTPUT}
    COMMAND ${Python3_EXECUTABLE} ${TARNVIEW_ROOT}/${GEN_TOOL} ${GEN_ARGS}
    DEPENDS ${TARNVIEW_ROOT}/${GEN_TOOL} ${GEN_DEPENDS}
    COMMENT ${comment})
endfunction()

# The code page's table (CODEPAGE_GEN) comes from the same conversion; it belongs to io.
set(FONT_GEN ${GENERATED_DIR}/FontData.cpp)
set(CODEPAGE_GEN ${GENERATED_DIR}/CodePageData.cpp)
tv_generate("Converting console and Hershey fonts" TOOL tools/fontconv.py
  OUTPUT ${FONT_GEN} ${CODEPAGE_GEN} ARGS ${FONT_GEN} ${CODEPAGE_GEN})

set(TABLES_GEN ${GENERATED_DIR}/OverviewTables.inc)
tv_generate("Generating the overview tables" TOOL tools/art/tables.py
  OUTPUT ${TABLES_GEN} ARGS --cxx ${TABLES_GEN} DEPENDS ${TARNVIEW_ROOT}/src/display/OverviewTables.txt)

set(TILE_NAMES_GEN ${GENERATED_DIR}/TileNames.inc)
tv_generate("Generating the tile names" TOOL tools/art/names.py
  OUTPUT ${TILE_NAMES_GEN} ARGS --cxx ${TILE_NAMES_GEN} DEPENDS ${TARNVIEW_ROOT}/tools/art/tiles.py)

# The build date the start-up banner shows (cmake/BuildDate.cmake).
include(${TARNVIEW_ROOT}/cmake/BuildDate.cmake)
tv_write_build_date(${TARNVIEW_ROOT} ${GENERATED_DIR}/BuildDate.h)
