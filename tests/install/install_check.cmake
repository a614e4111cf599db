# Installs the build into PREFIX and checks what a user gets: the programs side by side in
# bin/, each answering --version from there, mdexport reading a drive, and the man pages
# (mdimport among them).
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<empty place> -DVERSION=<x.y>
#              -DPROGRAMS=<name,name,...> -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

foreach(page mdmenu.1 mdexport.1 mdimport.1)
  if(NOT EXISTS ${PREFIX}/share/man/man1/${page})
    message(FATAL_ERROR "no man page ${page} in share/man/man1")
  endif()
endforeach()

# The programs stand side by side, so the menu finds the record programs beside itself.
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program ${programs})
  execute_process(COMMAND ${PREFIX}/bin/${program} --version RESULT_VARIABLE status
                  OUTPUT_VARIABLE said ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "${program} (MERIDALE) ${VERSION}\n")
    message(FATAL_ERROR "installed ${program} --version gave ${status}: ${said}${errors}")
  endif()
endforeach()

# A record program started from the prefix with no terminal says so, as it does from the build.
execute_process(COMMAND ${PREFIX}/bin/mdinv RESULT_VARIABLE status ERROR_VARIABLE errors
                INPUT_FILE /dev/null OUTPUT_QUIET)
if(NOT status EQUAL 1 OR NOT errors MATCHES "must be a terminal")
  message(FATAL_ERROR "installed mdinv without a terminal gave ${status}: ${errors}")
endif()

# The installed mdexport reads an empty inventory on a drive of its own.
file(MAKE_DIRECTORY ${PREFIX}/drives/b ${PREFIX}/run)
file(WRITE ${PREFIX}/drives/b/inv00.dat "")
file(WRITE ${PREFIX}/drives/b/inv00.idx "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env MERIDALE_DRIVES=${PREFIX}/drives
                        ${PREFIX}/bin/mdexport inventory
                WORKING_DIRECTORY ${PREFIX}/run RESULT_VARIABLE status OUTPUT_VARIABLE csv
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT csv MATCHES "^item_number,description,")
  message(FATAL_ERROR "installed mdexport gave ${status}: ${csv}${errors}")
endif()

file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed and started from ${PREFIX}")
