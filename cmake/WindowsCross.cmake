# Builds the Windows programs (sharemap.exe, brennvik-test.exe) and their Wine test helpers with the
# MinGW-w64 cross compiler, as a sub-build of the normal build. The Windows programs are deliverables:
# without the cross compiler the configure step stops, unless -DLAB_WINDOWS=OFF leaves them out (and with
# them everything that runs under Wine).
include_guard(GLOBAL)
include(ExternalProject)
include(LabParts)

option(LAB_WINDOWS "Cross-build the Windows programs with MinGW-w64 and test them under Wine" ON)
set(LAB_WINDOWS_BUILD OFF CACHE INTERNAL "Windows programs are cross-built")
if(NOT LAB_WINDOWS)
  lab_part("Windows programs (sharemap.exe, brennvik-test.exe, the wxWidgets .exe) and the Wine tests"
    LEFT_OUT "-DLAB_WINDOWS=OFF")
  return()
endif()

find_program(LAB_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(LAB_MINGW_RC x86_64-w64-mingw32-windres)
find_package(Python3 COMPONENTS Interpreter)
set(missing)
if(NOT LAB_MINGW_CXX)
  list(APPEND missing "x86_64-w64-mingw32-g++ (package g++-mingw-w64-x86-64)")
endif()
if(NOT LAB_MINGW_RC)
  list(APPEND missing "x86_64-w64-mingw32-windres (package binutils-mingw-w64-x86-64)")
endif()
if(NOT Python3_Interpreter_FOUND)
  list(APPEND missing "python3, which draws sharemap's icon (package python3)")
endif()
if(missing)
  lab_part_missing("The Windows programs (sharemap.exe, brennvik-test.exe)" LAB_WINDOWS ${missing})
endif()

set(LAB_WINDOWS_BUILD ON CACHE INTERNAL "Windows programs are cross-built")
set(LAB_WIN_TEST_BIN_DIR ${LAB_TEST_BIN_DIR}/win CACHE INTERNAL "Windows test helpers")
lab_part("Windows programs sharemap.exe, brennvik-test.exe" BUILT "MinGW-w64")
include(WxMsw)
ExternalProject_Add(windows-build
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/windows
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DLAB_TOP=${CMAKE_SOURCE_DIR}
    -DLAB_BIN_DIR=${CMAKE_BINARY_DIR}/bin
    -DLAB_WIN_TEST_BIN_DIR=${LAB_TEST_BIN_DIR}/win
    -DPython3_EXECUTABLE=${Python3_EXECUTABLE}
    -DLAB_WXMSW_PREFIX=${LAB_WXMSW_PREFIX}
  # The sub-build knows its own dependencies; let it decide what is out of date on every build.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/sharemap.exe DESTINATION bin)
if(EXISTS ${CMAKE_SOURCE_DIR}/brennvik/CMakeLists.txt)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/brennvik-test.exe DESTINATION bin)
endif()
