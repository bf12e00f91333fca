# Every picture and sound is rendered at build time by our own tools.
# Scene pictures and sounds go to RV_DATA_BUILD_DIR (read from disk at run time);
# element pictures are made in RV_ELEMENTS_DIR (where the web build and the art
# tools take them) and copied beside the scene pictures, where the game reads them.

# Which files to make comes from the game's tables (cmake/Tables.cmake):
# RV_SCENE_PICTURES, RV_ELEMENT_PICTURES (and their twins RV_ELEMENT_PICTURES_2X)
# and RV_SOUNDS.

set(RV_ART_OUTPUTS)
foreach(f ${RV_SCENE_PICTURES})
  list(APPEND RV_ART_OUTPUTS ${RV_DATA_BUILD_DIR}/${f})
endforeach()
# Double-density versions keep the window crisp on high-density screens.
set(RV_ELEMENT_FILES)
foreach(f ${RV_ELEMENT_PICTURES} ${RV_ELEMENT_PICTURES_2X})
  list(APPEND RV_ELEMENT_FILES ${RV_ELEMENTS_DIR}/${f})
endforeach()
list(APPEND RV_ART_OUTPUTS ${RV_ELEMENT_FILES})

set(RV_SOUND_OUTPUTS)
foreach(f ${RV_SOUNDS})
  list(APPEND RV_SOUND_OUTPUTS ${RV_DATA_BUILD_DIR}/${f})
endforeach()

file(GLOB_RECURSE RV_ART_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/art/* ${CMAKE_SOURCE_DIR}/tools/art/*)
add_custom_command(
  OUTPUT ${RV_ART_OUTPUTS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/build_art.py
          --tables ${RV_TABLES_JSON} --data ${RV_DATA_BUILD_DIR} --elements ${RV_ELEMENTS_DIR} --strict
  DEPENDS ${RV_ART_SOURCES} ${RV_TABLES_ART_VIEW} ${CMAKE_SOURCE_DIR}/tools/tables/tables.py
  COMMENT "Rendering pictures"
  VERBATIM)

# The synthesizer and the music's checks run on numpy.  A Python of one's own
# that comes first on PATH may lack it while the system's has it (python3-numpy):
# use the first interpreter that can import it.
set(RV_MUSIC_PYTHON "")
foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
  if(NOT RV_MUSIC_PYTHON AND EXISTS ${candidate})
    execute_process(COMMAND ${candidate} -c "import numpy"
                    RESULT_VARIABLE rv_numpy_missing OUTPUT_QUIET ERROR_QUIET)
    if(rv_numpy_missing EQUAL 0)
      set(RV_MUSIC_PYTHON ${candidate})
    endif()
  endif()
endforeach()
if(NOT RV_MUSIC_PYTHON)
  message(FATAL_ERROR "The music needs numpy for Python 3: run tools/install-deps.sh (python3-numpy)")
endif()

file(GLOB_RECURSE RV_MUSIC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/music/*)
add_custom_command(
  OUTPUT ${RV_SOUND_OUTPUTS}
  COMMAND ${RV_MUSIC_PYTHON} ${CMAKE_SOURCE_DIR}/tools/music/build_music.py
          --tables ${RV_TABLES_JSON} --out ${RV_DATA_BUILD_DIR}
  DEPENDS ${RV_MUSIC_SOURCES} ${RV_TABLES_SOUND_VIEW} ${CMAKE_SOURCE_DIR}/tools/tables/tables.py
  COMMENT "Rendering music and sounds"
  VERBATIM)

# The game reads its element pictures from files rather than carrying them in
# the program: pages of a packed picture would stay mapped for good once read.
set(RV_ELEMENT_DATA_FILES)
foreach(f ${RV_ELEMENT_PICTURES} ${RV_ELEMENT_PICTURES_2X})
  list(APPEND RV_ELEMENT_DATA_FILES ${RV_DATA_BUILD_DIR}/${f})
endforeach()
add_custom_command(
  OUTPUT ${RV_ELEMENT_DATA_FILES}
  COMMAND ${CMAKE_COMMAND} -E copy ${RV_ELEMENT_FILES} ${RV_DATA_BUILD_DIR}
  DEPENDS ${RV_ELEMENT_FILES}
  COMMENT "Putting the element pictures beside the scene pictures"
  VERBATIM)

add_custom_target(rv_assets ALL DEPENDS ${RV_ART_OUTPUTS} ${RV_SOUND_OUTPUTS} ${RV_ELEMENT_DATA_FILES})
# The tables are printed again before the pictures are made from them.
add_dependencies(rv_assets rv_tables_json)
