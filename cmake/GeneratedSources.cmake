# Sources the build generates, shared by the native and the browser build: the fonts,
# converted from Debian's packages, and the overview tables, whose one source the art
# tools read too. Needs TARNVIEW_ROOT (the repository) and Python3; sets FONT_GEN,
# CODEPAGE_GEN, TABLES_GEN and GENERATED_DIR, and writes BuildDate.h there.
set(GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The folder must exist before any generator writes into it.
file(MAKE_DIRECTORY ${GENERATED_DIR})

# The code page's table (CODEPAGE_GEN) comes from the same conversion; it belongs to io.
set(FONT_GEN ${GENERATED_DIR}/FontData.cpp)
set(CODEPAGE_GEN ${GENERATED_DIR}/CodePageData.cpp)
add_custom_command(
  OUTPUT ${FONT_GEN} ${CODEPAGE_GEN}
  COMMAND ${Python3_EXECUTABLE} ${TARNVIEW_ROOT}/tools/fontconv.py ${FONT_GEN} ${CODEPAGE_GEN}
  DEPENDS ${TARNVIEW_ROOT}/tools/fontconv.py
  COMMENT "Converting console and Hershey fonts")

set(TABLES_GEN ${GENERATED_DIR}/OverviewTables.inc)
add_custom_command(
  OUTPUT ${TABLES_GEN}
  COMMAND ${Python3_EXECUTABLE} ${TARNVIEW_ROOT}/tools/art/tables.py --cxx ${TABLES_GEN}
  DEPENDS ${TARNVIEW_ROOT}/tools/art/tables.py ${TARNVIEW_ROOT}/src/display/OverviewTables.txt
  COMMENT "Generating the overview tables")

# The build date the start-up banner shows (cmake/BuildDate.cmake).
include(${TARNVIEW_ROOT}/cmake/BuildDate.cmake)
tv_write_build_date(${TARNVIEW_ROOT} ${GENERATED_DIR}/BuildDate.h)
