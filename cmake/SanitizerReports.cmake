# cmake -DMODE=clear|check -DDIR=<folder> -P SanitizerReports.cmake
# clear: an empty report folder for the sanitized programs of a test run.
# check: fails with the text of every report the run left (one file per process that found something).
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  return()
endif()
file(GLOB reports ${DIR}/*)
if(NOT reports)
  message(STATUS "No sanitizer reports in ${DIR}")
  return()
endif()
list(LENGTH reports count)
foreach(report IN LISTS reports)
  file(READ ${report} text)
  message("==== ${report}\n${text}")
endforeach()
message(FATAL_ERROR "${count} sanitizer report(s) in ${DIR}")
