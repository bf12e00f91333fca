# Reads the lists of picture and sound files out of the tables' JSON text.
# Also run as a script after the printer, to stop a build whose tables now name
# other files than the build was set up with:
#   cmake -DRV_TABLES_JSON=... -DRV_TABLES_CONFIGURED=... -P TablesLists.cmake

function(rv_json_column json array field out)
  set(items)
  string(JSON n LENGTH "${json}" ${array})
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON v GET "${json}" ${array} ${i} ${field})
      list(APPEND items ${v})
    endforeach()
  endif()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# Element pictures come with their double-size twins (elements2x).
function(rv_tables_asset_lists json scenes elements elements2x sounds)
  rv_json_column("${json}" scenePictures file s)
  rv_json_column("${json}" elementPictures file e)
  rv_json_column("${json}" elementPictures file2x e2)
  rv_json_column("${json}" sounds file w)
  set(${scenes} ${s} PARENT_SCOPE)
  set(${elements} ${e} PARENT_SCOPE)
  set(${elements2x} ${e2} PARENT_SCOPE)
  set(${sounds} ${w} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ ${RV_TABLES_JSON} json)
  rv_tables_asset_lists("${json}" s e e2 w)
  file(READ ${RV_TABLES_CONFIGURED} configured)
  if(NOT configured STREQUAL "${s}|${e}|${e2}|${w}")
    message(FATAL_ERROR "The game's tables now name other pictures or sounds than this build was set "
                        "up with. Build again: CMake reads the new lists first.")
  endif()
endif()
