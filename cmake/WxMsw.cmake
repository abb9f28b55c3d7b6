# wxWidgets for Windows, for the cross build of the wxWidgets programs. scripts/build-wxmsw.sh builds it
# the first time on a machine (a couple of minutes) and finds it in its cache afterwards. When it cannot be
# built the configure step stops with the script's reason; -DLAB_WXMSW=OFF leaves the three programs out.
include_guard(GLOBAL)
include(LabParts)

option(LAB_WXMSW "Cross-build the wxWidgets programs for Windows (builds wxMSW once per machine)" ON)
set(LAB_WXMSW_PREFIX "" CACHE INTERNAL "wxMSW install folder")
set(wxmsw_programs brennvik-reader.exe memconvert.exe voltreader.exe)
list(JOIN wxmsw_programs ", " wxmsw_names)
if(NOT LAB_WXMSW)
  lab_part("wxWidgets programs for Windows (${wxmsw_names}) and their Wine tests" LEFT_OUT "-DLAB_WXMSW=OFF")
  return()
endif()

message(STATUS "wxWidgets for Windows: scripts/build-wxmsw.sh (builds it once per machine, about 2 minutes)")
# The script's messages go straight to the terminal, so a first build shows its progress and a failure its
# reason; only its last line, the install folder, is taken.
execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-wxmsw.sh
  OUTPUT_VARIABLE wxmsw_out
  RESULT_VARIABLE wxmsw_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE ".*\n" "" wxmsw_prefix "${wxmsw_out}")
if(NOT wxmsw_result EQUAL 0 OR NOT EXISTS "${wxmsw_prefix}/bin/wx-config")
  lab_part_missing("The wxWidgets programs for Windows (${wxmsw_names})" LAB_WXMSW
    "wxWidgets for Windows: scripts/build-wxmsw.sh failed (exit ${wxmsw_result}), its messages above say why")
endif()
set(LAB_WXMSW_PREFIX ${wxmsw_prefix} CACHE INTERNAL "wxMSW install folder")
lab_part("wxWidgets programs for Windows ${wxmsw_names}" BUILT "wxMSW in ${wxmsw_prefix}")
foreach(program IN LISTS wxmsw_programs)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/${program} DESTINATION bin)
endforeach()
