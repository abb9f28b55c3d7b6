# Test support for the Windows programs under Wine: the library lab_wine starts an Xvfb and a Wine prefix
# of a test's own, cloned from one prefix made the first time and kept in the build tree.
# Sets LAB_WINE_TESTS when the Windows programs are cross-built and Wine is installed.
include_guard(GLOBAL)

set(LAB_WINE_TESTS OFF CACHE INTERNAL "The Windows programs can be tested under Wine")
if(NOT LAB_WINDOWS_BUILD)
  return()
endif()
find_program(LAB_WINE_LOADER wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(LAB_WINE_LOADER wine64)
# /usr/bin/wineserver comes with the "wine" package; libwine alone keeps it in /usr/lib/wine.
find_program(LAB_WINESERVER wineserver PATHS /usr/lib/wine)
if(NOT LAB_WINE_LOADER OR NOT LAB_WINESERVER)
  message(STATUS "Wine not found: the Wine tests are left out")
  return()
endif()
set(LAB_WINE_TESTS ON CACHE INTERNAL "The Windows programs can be tested under Wine")

add_library(lab_wine STATIC
  ${CMAKE_SOURCE_DIR}/tests/sharemap/wine/child_process.cpp
  ${CMAKE_SOURCE_DIR}/tests/sharemap/wine/wine_session.cpp
  ${CMAKE_SOURCE_DIR}/tests/sharemap/wine/screen.cpp)
target_include_directories(lab_wine PUBLIC ${CMAKE_SOURCE_DIR}/tests/sharemap/wine)
target_compile_definitions(lab_wine PRIVATE
  LAB_WINE_LOADER="${LAB_WINE_LOADER}"
  LAB_WINESERVER="${LAB_WINESERVER}"
  LAB_WINE_TEMPLATE_DIR="${CMAKE_BINARY_DIR}/wine")
