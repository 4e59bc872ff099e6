# The plain reference translation, which the tests and the benchmark both hold
# the program against. It links QtCore alone, none of korvel_core, so that it
# cannot lean on the code it checks; only the headers of its types are shared.
# Included by each part of the build that needs it: the first one defines it.
if(TARGET korvel_reference)
  return()
endif()
add_library(korvel_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/reference_translation.cpp)
target_include_directories(korvel_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(korvel_reference PUBLIC Qt6::Core PRIVATE korvel_qt_strict)
