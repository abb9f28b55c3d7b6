# Shared test registration: one GoogleTest driver per call, discovered when ctest runs
# (so drivers that need the X display are only listed under the test runner's Xvfb).
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# lab_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [GUI] [OWN_MAIN] [SERIAL] [TIMEOUT s] [LOCK name])
# OWN_MAIN: the driver brings its own main() (a GUI toolkit that must start before the tests).
# SERIAL: the tests run alone. For exchanges whose real-time budget (a board answering within a 10 ms wait) a
# machine busy with other tests cannot promise: the pseudo-terminal's kernel side alone can lag that much.
# GUI tests share one display, so they take a common lock and never run side by side.
# LOCK: tests that share something else of the machine (a fixed network port) take a lock of that name.
function(lab_add_gtest name)
  cmake_parse_arguments(T "GUI;OWN_MAIN;SERIAL" "TIMEOUT;LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LAB_TEST_BIN_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(LAB_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${LAB_SANITIZER_TIMEOUT_FACTOR}")
  endif()
  set(props "LABELS \"${T_LABELS}\" TIMEOUT ${T_TIMEOUT}")
  if(LAB_SANITIZE)
    # Each driver's reports carry its name; every test belongs to the fixture that reads them at the end.
    set(log "log_path=${LAB_SANITIZER_REPORTS}/${name}")
    set(asan "${LAB_SANITIZER_ASAN_OPTIONS}")
    foreach(dir IN LISTS LAB_SANITIZER_SLOW_UNWIND_DIRS)
      string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${dir}" at)
      if(at GREATER -1)
        string(APPEND asan ":fast_unwind_on_malloc=0")
        break()
      endif()
    endforeach()
    string(APPEND props " FIXTURES_REQUIRED sanitizer ENVIRONMENT \""
      "ASAN_OPTIONS=${asan}:${log};"
      "LSAN_OPTIONS=${LAB_SANITIZER_LSAN_OPTIONS};"
      "UBSAN_OPTIONS=${LAB_SANITIZER_UBSAN_OPTIONS}:${log}\"")
  endif()
  if(T_GUI AND T_LOCK)
    message(FATAL_ERROR "lab_add_gtest(${name}): GUI and LOCK together are not supported")
  elseif(T_GUI)
    string(APPEND props " RESOURCE_LOCK xdisplay")
  elseif(T_LOCK)
    string(APPEND props " RESOURCE_LOCK ${T_LOCK}")
  endif()
  if(T_SERIAL)
    string(APPEND props " RUN_SERIAL TRUE")
  endif()
  # Where the programs, the sources and the build tree are, for tests that start programs or read fixtures.
  target_compile_definitions(${name} PRIVATE
    LAB_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    LAB_TEST_BIN_DIR="${LAB_TEST_BIN_DIR}"
    LAB_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LAB_BUILD_DIR="${CMAKE_BINARY_DIR}"
    LAB_SANITIZER_PRELOAD="${LAB_SANITIZER_PRELOAD}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The discovered tests get their properties from a script that ctest reads right after the discovery's own:
  # properties handed to the discovery lose every list (a second label would turn into a property name).
  set(props_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_script})
endfunction()
