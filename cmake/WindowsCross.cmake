# Builds the Windows programs (sharemap.exe, brennvik-test.exe) and their Wine test helpers with the
# MinGW-w64 cross compiler, as a sub-build of the normal build. Without the cross compiler nothing happens
# and the Wine tests are not registered (LAB_WINDOWS_BUILD stays off).
include_guard(GLOBAL)
include(ExternalProject)

find_program(LAB_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(LAB_MINGW_RC x86_64-w64-mingw32-windres)
find_package(Python3 COMPONENTS Interpreter)

if(LAB_MINGW_CXX AND LAB_MINGW_RC AND Python3_Interpreter_FOUND)
  set(LAB_WINDOWS_BUILD ON CACHE INTERNAL "Windows programs are cross-built")
  set(LAB_WIN_TEST_BIN_DIR ${LAB_TEST_BIN_DIR}/win CACHE INTERNAL "Windows test helpers")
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
else()
  set(LAB_WINDOWS_BUILD OFF CACHE INTERNAL "Windows programs are cross-built")
  message(STATUS "MinGW-w64 cross compiler not found: sharemap.exe and the Wine tests are left out")
endif()
