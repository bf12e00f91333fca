# Every picture and sound is rendered at build time by our own tools.
# Scene pictures and sounds go to RV_DATA_BUILD_DIR (read from disk at run time);
# element pictures go to RV_ELEMENTS_DIR and are compiled into the program.

set(RV_SCENE_PICTURES bar.jpg lobby.jpg dance.bmp dsfront.jpg street.jpg clothes.jpg
    lounge.bmp dsinside.jpg lounge2.bmp close.bmp)
set(RV_SOUNDS dance.wav street.wav store.wav lounge.wav intro.wav hello.wav blank.wav)
set(RV_ELEMENT_PICTURES
    LeftButton.bmp RightButton.bmp DownButton.bmp DownButton2.bmp Loading.bmp
    DFLights1.bmp DFLights2.bmp DFLights3.bmp DFfloorRed.bmp DFfloorBlue.bmp DFfloorGreen.bmp
    DFgirl1.jpg DFgirl2.jpg BarGirl.jpg Lgirl.gif
    CloseGirl1.jpg CloseGirl2.jpg CloseGirl3.jpg CloseBargirl.jpg
    BarBartender.jpg BarFront.jpg BarPool.bmp BarAshtray.bmp
    ticket.bmp creditcard.bmp Ring.bmp LobbyCan.bmp
    StrDoor.jpg StrMan.gif CSdoor.jpg RoseMan.gif Ldoor.bmp Ldoorman.gif
    DSdoor.jpg DSClerk.bmp DScounter.jpg DSsign.bmp DSrack.jpg Mints.jpg
    Title1.bmp Title2.bmp Title3.bmp AboutSnapshot.jpg HandCursor.png)

set(RV_ART_OUTPUTS)
foreach(f ${RV_SCENE_PICTURES})
  list(APPEND RV_ART_OUTPUTS ${RV_DATA_BUILD_DIR}/${f})
endforeach()
set(RV_ELEMENT_FILES)
foreach(f ${RV_ELEMENT_PICTURES})
  list(APPEND RV_ELEMENT_FILES ${RV_ELEMENTS_DIR}/${f})
  # Double-density versions keep the window crisp on high-density screens.
  string(REGEX REPLACE "\\.([a-z]+)$" "@2x.\\1" f2 ${f})
  list(APPEND RV_ELEMENT_FILES ${RV_ELEMENTS_DIR}/${f2})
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
          --data ${RV_DATA_BUILD_DIR} --elements ${RV_ELEMENTS_DIR} --strict
  DEPENDS ${RV_ART_SOURCES}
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
          --out ${RV_DATA_BUILD_DIR}
  DEPENDS ${RV_MUSIC_SOURCES}
  COMMENT "Rendering music and sounds"
  VERBATIM)

add_custom_target(rv_assets ALL DEPENDS ${RV_ART_OUTPUTS} ${RV_SOUND_OUTPUTS})
