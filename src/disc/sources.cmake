# The disc reader's sources, for the program's build and for a Windows
# cross-compilation alike: all plain C++ but the one unit of file calls.
set(KORVEL_DISC_COMMON_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/alcohol_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clone_cd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cue_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/directory_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/disc_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/disc_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/disc_tracks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/iso_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joliet_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nero_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rock_ridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sectors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/volume.cpp)
# CHD images need zlib, liblzma and libFLAC to decode their hunks; a build
# without them (and the Windows reader's own test) takes the unit that says
# a CHD cannot be read in it.
set(KORVEL_DISC_CHD_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cd_ecc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chd_codecs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chd_hunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chd_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chd_map.cpp)
set(KORVEL_DISC_NO_CHD_SOURCES ${CMAKE_CURRENT_LIST_DIR}/chd_unavailable.cpp)
set(KORVEL_DISC_WINDOWS_SOURCES ${KORVEL_DISC_COMMON_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/image_file_windows.cpp)
set(KORVEL_DISC_POSIX_SOURCES ${KORVEL_DISC_COMMON_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/image_file_posix.cpp)
