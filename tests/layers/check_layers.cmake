# Fails when a source of a folder includes a header of a folder that is not below it.
# Usage: cmake -DROOT=<source tree> -P check_layers.cmake
#
# The framework is layered: each folder may include only the folders named for it here.
# A program folder may use the whole framework and recipe/, but never another program's.
# The export folder reads every program's files through that program's record module: it may
# include the framework and, of a program folder, only its record.h and columns.h. The import
# folder stores through the same modules and checks every value with the program's form: it
# may include, of a program folder, its record.h, columns.h and tables.h (the form and the
# messages).
set(framework platform btree ui storage term flows)
set(allowed_platform "")
set(allowed_btree platform)
set(allowed_ui "")
set(allowed_storage platform btree)
set(allowed_term ui platform)
set(allowed_flows platform btree ui storage term)
set(allowed_recipe ${framework})
foreach(program menu inventory automobile meal drink address hobby)
  set(allowed_${program} ${framework})
endforeach()
list(APPEND allowed_meal recipe)
list(APPEND allowed_drink recipe)
set(programs menu inventory automobile meal drink address hobby recipe)
set(allowed_export ${framework} ${programs})
set(record_modules_only_export ${programs})
set(allowed_import ${framework} ${programs})
set(record_modules_only_import ${programs})
set(checked platform btree ui storage term flows recipe menu inventory automobile meal drink
    address hobby export import)

set(violations "")
foreach(folder ${checked})
  if(NOT IS_DIRECTORY ${ROOT}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"/]+)/.*" "\\1" target "${line}")
      if(target STREQUAL folder OR NOT IS_DIRECTORY ${ROOT}/${target})
        continue()
      endif()
      list(FIND allowed_${folder} ${target} found)
      file(RELATIVE_PATH shown ${ROOT} ${source})
      if(found EQUAL -1)
        list(APPEND violations "${shown} includes ${target}/, which is not below ${folder}/")
        continue()
      endif()
      list(FIND record_modules_only_${folder} ${target} limited)
      if(NOT limited EQUAL -1)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/([^\"]*)\".*" "\\1" header
                             "${line}")
        set(allowed_headers "record|columns")
        if(folder STREQUAL "import")
          set(allowed_headers "record|columns|tables")
        endif()
        if(NOT header MATCHES "^(${allowed_headers})\\.h$")
          list(APPEND violations
               "${shown} includes ${target}/${header}, which is no record module of ${target}/")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes that run upward:\n  ${text}")
endif()
message(STATUS "every include runs downward")
