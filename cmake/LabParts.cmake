# What the build makes and what it leaves out, and why. A part that cannot be built stops the configure step
# with its reason and the option that leaves it out; leaving a part out is always the user's own choice.
# The configure step ends with a summary of every part (lab_print_parts).
include_guard(GLOBAL)

# lab_part(<name> BUILT|LEFT_OUT <why>): records one line of the summary.
function(lab_part name state why)
  set_property(GLOBAL APPEND PROPERTY LAB_PARTS "${name}\t${state}\t${why}")
endfunction()

# lab_part_missing(<name> <option> <what is missing> ...): stops the configure step. Each missing thing is
# one argument, named together with the package that brings it.
function(lab_part_missing name option)
  list(JOIN ARGN "\n    " missing)
  message(FATAL_ERROR
    "${name} cannot be built. Missing:\n    ${missing}\n"
    "scripts/install-packages.sh (run by 'make test' and 'make run') installs what the suite needs.\n"
    "To build without this part, leave it out explicitly:\n"
    "    cmake -S . -B build -D${option}=OFF     (the choice stays in build/)\n"
    "or  make test LAB_CMAKE_OPTIONS=-D${option}=OFF")
endfunction()

function(lab_print_parts)
  get_property(parts GLOBAL PROPERTY LAB_PARTS)
  set(built "")
  set(left "")
  foreach(entry IN LISTS parts)
    string(REPLACE "\t" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 state)
    list(GET fields 2 why)
    if(state STREQUAL "BUILT")
      string(APPEND built "\n   built:    ${name} (${why})")
    else()
      string(APPEND left "\n   LEFT OUT: ${name} (${why})")
    endif()
  endforeach()
  if(left STREQUAL "")
    set(left "\n   nothing is left out")
  endif()
  message(STATUS "Lab suite parts:${built}${left}")
endfunction()

# Collects the executable targets of a folder and of all folders below it.
function(lab_collect_executables dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    lab_collect_executables(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The Linux programs are every executable that lands in build/bin (test drivers go to build/testbin):
# `cmake --install` installs each of them, and the summary names them.
function(lab_install_linux_programs)
  lab_collect_executables(${CMAKE_SOURCE_DIR} executables)
  set(programs)
  foreach(target IN LISTS executables)
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(dir STREQUAL "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
      list(APPEND programs ${target})
    endif()
  endforeach()
  list(SORT programs)
  install(TARGETS ${programs} RUNTIME DESTINATION bin)
  list(JOIN programs ", " names)
  lab_part("Linux programs ${names}" BUILT "build/bin")
endfunction()
