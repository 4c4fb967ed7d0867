# The command-line parser (portable core) and its table test.
target_sources(vantrel_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp)
vantrel_add_test(NAME command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/command_line_test.cpp)
