# SPDX-License-Identifier: GPL-3.0-or-later
# Read by CPack while it packages: the Depends and Recommends lines, from
# dpkg-shlibdeps over the program (Depends) and over its modules and recogniser
# (Recommends, less what the program already depends on), with the packages read
# at run time.
cmake_policy(SET CMP0057 NEW) # IN_LIST
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR DEFINED TALLYPUP_SHLIBS_DONE)
  return()
endif()
set(TALLYPUP_SHLIBS_DONE TRUE)
include(${CPACK_TALLYPUP_SHLIBS_INPUT})

# dpkg-shlibdeps reads debian/control from where it runs; an empty one will do.
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/tallypup-shlibs)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)

function(tallypup_shlibs out)
  execute_process(COMMAND dpkg-shlibdeps -O ${ARGN} WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE found ERROR_VARIABLE complaint RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT found MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${ARGN}: ${complaint}")
  endif()
  string(REPLACE ", " ";" entries "${CMAKE_MATCH_1}")
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

tallypup_shlibs(program_libraries ${TALLYPUP_SHLIBS_PROGRAM})
tallypup_shlibs(module_libraries ${TALLYPUP_SHLIBS_MODULES})
# A module's library the program already needs stays in Depends alone.
set(program_packages)
foreach(entry IN LISTS program_libraries)
  string(REGEX REPLACE " .*" "" package "${entry}")
  list(APPEND program_packages ${package})
endforeach()
set(recommended_libraries)
foreach(entry IN LISTS module_libraries)
  string(REGEX REPLACE " .*" "" package "${entry}")
  if(NOT package IN_LIST program_packages)
    list(APPEND recommended_libraries "${entry}")
  endif()
endforeach()

list(APPEND program_libraries ${TALLYPUP_SHLIBS_DEPENDS})
list(APPEND recommended_libraries ${TALLYPUP_SHLIBS_RECOMMENDS})
list(JOIN program_libraries ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN recommended_libraries ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
