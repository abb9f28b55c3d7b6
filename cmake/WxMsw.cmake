# wxWidgets for Windows, for the cross build of the wxWidgets programs. scripts/build-wxmsw.sh builds it
# the first time on a machine (a couple of minutes) and finds it in its cache afterwards; without it the
# wxWidgets programs are left out of the Windows build and their Wine tests are not registered.
include_guard(GLOBAL)

option(LAB_WXMSW "Cross-build the wxWidgets programs for Windows (builds wxMSW once per machine)" ON)
set(LAB_WXMSW_PREFIX "" CACHE INTERNAL "wxMSW install folder")
if(LAB_WXMSW)
  execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-wxmsw.sh
    OUTPUT_VARIABLE wxmsw_out
    RESULT_VARIABLE wxmsw_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ".*\n" "" wxmsw_prefix "${wxmsw_out}")
  if(wxmsw_result EQUAL 0 AND EXISTS ${wxmsw_prefix}/bin/wx-config)
    set(LAB_WXMSW_PREFIX ${wxmsw_prefix} CACHE INTERNAL "wxMSW install folder")
    foreach(program brennvik-reader memconvert voltreader)
      install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/${program}.exe DESTINATION bin OPTIONAL)
    endforeach()
  else()
    message(WARNING "wxWidgets for Windows could not be built: the wxWidgets programs stay Linux-only")
  endif()
endif()
