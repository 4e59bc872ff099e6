# The platform layer's sources, for the program's build and for the tests'
# cross-compilation of the Windows side alike.
set(KORVEL_PLATFORM_COMMON_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/copy_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_probe.cpp)
set(KORVEL_PLATFORM_WINDOWS_SOURCES ${KORVEL_PLATFORM_COMMON_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/copier_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/destination_tree_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/code_page_windows.cpp)
set(KORVEL_PLATFORM_POSIX_SOURCES ${KORVEL_PLATFORM_COMMON_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/copier_posix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/directories_posix.cpp ${CMAKE_CURRENT_LIST_DIR}/destination_tree_posix.cpp)
