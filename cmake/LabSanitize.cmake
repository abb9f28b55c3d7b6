# -DLAB_SANITIZE=ON: every target of this build tree is built with AddressSanitizer and UBSan, in a build
# folder of its own (build-asan). UBSan stops at its first finding, so a finding fails the test that met it.
# The Windows programs and their Wine tests are left out of such a tree: they are cross-built with their own
# compiler, and Wine is no place to look for our memory faults.
#
# Sanitized programs started by tests find their reports in build-asan/sanitizer-reports/<test driver>.<pid>
# (ctest sets the options for every test): the test `sanitizer_reports` runs after all others and fails with
# every report found, so a finding in a started program whose exit status no test looks at is not lost.
# A program that preloads one of our libraries (libportsim.so, the fake libusb) gets the ASan runtime first in
# LD_PRELOAD (LAB_SANITIZER_PRELOAD), as that runtime must come before every other library of the process.
include_guard(GLOBAL)
include(LabParts)

option(LAB_SANITIZE "Build everything with AddressSanitizer and UBSan (use a build folder of its own)" OFF)
set(LAB_SANITIZER_PRELOAD "")
set(LAB_SANITIZER_ENV "")
if(NOT LAB_SANITIZE)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "LAB_SANITIZE needs g++ (its shared ASan runtime is what the preloaded libraries link to)")
endif()
if(NOT DEFINED LAB_WINDOWS OR LAB_WINDOWS)
  message(STATUS "LAB_SANITIZE: the Windows programs and the Wine tests are left out of this build")
endif()
set(LAB_WINDOWS OFF)

set(lab_sanitizers address,undefined)
add_compile_options(-fsanitize=${lab_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The instrumentation makes g++ 12 see uninitialized members inside libstdc++'s own std::function and
# std::regex code that a plain build does not see: not our code, and not a finding.
add_compile_options(-Wno-maybe-uninitialized)
add_link_options(-fsanitize=${lab_sanitizers})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
  OUTPUT_VARIABLE lab_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(lab_asan_runtime "${lab_asan_runtime}" REALPATH)
if(NOT EXISTS "${lab_asan_runtime}")
  message(FATAL_ERROR "LAB_SANITIZE: the ASan runtime libasan.so was not found (package libasan8)")
endif()
set(LAB_SANITIZER_PRELOAD "${lab_asan_runtime}:")

set(LAB_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
set(LAB_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/lsan-system-libraries.supp)
# The options of every test; `log_path` gets the test driver's name appended by lab_add_gtest.
set(lab_common_options "print_stacktrace=1:halt_on_error=1")
set(LAB_SANITIZER_ASAN_OPTIONS "${lab_common_options}:detect_leaks=1:check_initialization_order=1")
# For the tests of the programmer and its GUI kit (and the programs they start), allocation stacks are taken
# by the slow unwinder: Xt keeps no frame pointers, and a leak's stack must reach the Xt call it came from for
# the suppressions to tell Xt's own memory from ours. The GTK and wx programs keep the fast one: their start
# is so full of allocations that the slow one breaks the tests' bounds for a window to show.
set(LAB_SANITIZER_SLOW_UNWIND_DIRS "/tests/platform/vkit" "/tests/programmer/")
set(LAB_SANITIZER_LSAN_OPTIONS "suppressions=${LAB_SANITIZER_SUPPRESSIONS}:print_suppressions=0")
set(LAB_SANITIZER_UBSAN_OPTIONS "${lab_common_options}")
# Sanitized code runs a few times slower: every test's time limit grows by this factor.
set(LAB_SANITIZER_TIMEOUT_FACTOR 3)

lab_part("AddressSanitizer and UBSan in every target" BUILT "-DLAB_SANITIZE=ON")

# The report folder is emptied before the first test and read after the last one.
add_test(NAME sanitizer_reports_clear
  COMMAND ${CMAKE_COMMAND} -DMODE=clear -DDIR=${LAB_SANITIZER_REPORTS} -P ${CMAKE_SOURCE_DIR}/cmake/SanitizerReports.cmake)
add_test(NAME sanitizer_reports
  COMMAND ${CMAKE_COMMAND} -DMODE=check -DDIR=${LAB_SANITIZER_REPORTS} -P ${CMAKE_SOURCE_DIR}/cmake/SanitizerReports.cmake)
set_tests_properties(sanitizer_reports_clear PROPERTIES FIXTURES_SETUP sanitizer LABELS sanitize)
set_tests_properties(sanitizer_reports PROPERTIES FIXTURES_CLEANUP sanitizer LABELS sanitize)
