# The game's tables as JSON (tables.json in the build tree), and the lists of
# pictures and sounds read from it. The C++ tables are the one place that says
# which files the game has; the build, the tools and the tests read them here.
#
# The lists are needed when CMake runs, before anything is built, so the first
# configure builds the table printer on its own (a small build of the logic in
# tables-host/) and runs it. After that, each build runs the printer again; when the tables
# have changed, tables.json changes and CMake runs again on the next build.
#
# The web build (Emscripten) does not come here: it reads the tables.json of
# the desktop build it takes its pictures and sounds from.

set(RV_TABLES_JSON ${CMAKE_BINARY_DIR}/tables.json)

macro(rv_print_tables)
  set(rv_host ${CMAKE_BINARY_DIR}/tables-host)
  # Unoptimised: it runs once, and a quick compile is what counts here.
  set(rv_host_args -S ${CMAKE_SOURCE_DIR} -B ${rv_host} -DRV_TABLES_ONLY=ON -DCMAKE_BUILD_TYPE=Debug
                   -DCMAKE_CXX_FLAGS_DEBUG=-O0)
  list(APPEND rv_host_args -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND rv_host_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  message(STATUS "Building the table printer to read the game's tables")
  execute_process(COMMAND ${CMAKE_COMMAND} ${rv_host_args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${rv_host} --target rv-tables --parallel 2
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(rc EQUAL 0)
    execute_process(COMMAND ${rv_host}/tools/tables/rv-tables ${RV_TABLES_JSON}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not print the game's tables:\n${out}")
  endif()
endmacro()

if(NOT EXISTS ${RV_TABLES_JSON})
  rv_print_tables()
endif()

# The parts of the tables the picture and the music makers read, each rewritten
# only when it changes (tools/tables/tables.py views), so a new caption makes
# no picture again.
set(RV_TABLES_ART_VIEW ${CMAKE_BINARY_DIR}/tables-art.json)
set(RV_TABLES_SOUND_VIEW ${CMAKE_BINARY_DIR}/tables-sounds.json)
# Reading them also checks the file: one printed by an older printer (a build
# folder from before the tables gained a part) is printed again, once.
macro(rv_table_views)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/tables/tables.py views
                          ${RV_TABLES_JSON} ${CMAKE_BINARY_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endmacro()
rv_table_views()
if(NOT rc EQUAL 0)
  message(STATUS "The tables in ${RV_TABLES_JSON} are from an older build; printing them again")
  rv_print_tables()
  rv_table_views()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not read the game's tables in ${RV_TABLES_JSON}:\n${out}")
  endif()
endif()

# A changed tables.json sets the build up again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RV_TABLES_JSON})

include(${CMAKE_CURRENT_LIST_DIR}/TablesLists.cmake)
file(READ ${RV_TABLES_JSON} rv_tables_text)
rv_tables_asset_lists("${rv_tables_text}" RV_SCENE_PICTURES RV_ELEMENT_PICTURES RV_ELEMENT_PICTURES_2X RV_SOUNDS)
# The lists the build was set up with, checked after each printing of the tables.
set(RV_TABLES_CONFIGURED ${CMAKE_BINARY_DIR}/tables-configured.txt)
file(CONFIGURE OUTPUT ${RV_TABLES_CONFIGURED}
     CONTENT "${RV_SCENE_PICTURES}|${RV_ELEMENT_PICTURES}|${RV_ELEMENT_PICTURES_2X}|${RV_SOUNDS}")

