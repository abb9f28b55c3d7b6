# Test support for the Windows programs under Wine: the library lab_wine starts an Xvfb and a Wine prefix
# of a test's own, cloned from one prefix made the first time and kept in the build tree.
# Sets LAB_WINE_TESTS when the Windows programs are cross-built and Wine is installed.
include_guard(GLOBAL)
include(LabParts)

option(LAB_WINE "Test the Windows programs under Wine" ON)
set(LAB_WINE_TESTS OFF CACHE INTERNAL "The Windows programs can be tested under Wine")
if(NOT LAB_WINDOWS_BUILD)
  return()
endif()
if(NOT LAB_WINE)
  lab_part("Wine tests of the Windows programs" LEFT_OUT "-DLAB_WINE=OFF")
  return()
endif()
find_program(LAB_WINE_LOADER wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(LAB_WINE_LOADER wine64)
# /usr/bin/wineserver comes with the "wine" package; libwine alone keeps it in /usr/lib/wine.
find_program(LAB_WINESERVER wineserver PATHS /usr/lib/wine)
set(missing)
if(NOT LAB_WINE_LOADER)
  list(APPEND missing "wine64 (package wine64)")
endif()
if(NOT LAB_WINESERVER)
  list(APPEND missing "wineserver (package wine)")
endif()
if(missing)
  lab_part_missing("The Wine tests of the Windows programs" LAB_WINE ${missing})
endif()
set(LAB_WINE_TESTS ON CACHE INTERNAL "The Windows programs can be tested under Wine")
lab_part("Wine tests of the Windows programs" BUILT "${LAB_WINE_LOADER}")

add_library(lab_wine STATIC
  ${CMAKE_SOURCE_DIR}/tests/support/wine/child_process.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/wine/wine_session.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/wine/screen.cpp)
target_include_directories(lab_wine PUBLIC ${CMAKE_SOURCE_DIR}/tests/support/wine)
target_compile_definitions(lab_wine PRIVATE
  LAB_WINE_LOADER="${LAB_WINE_LOADER}"
  LAB_WINESERVER="${LAB_WINESERVER}"
  LAB_WINE_TEMPLATE_DIR="${CMAKE_BINARY_DIR}/wine")
