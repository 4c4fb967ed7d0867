# The window-fitting rule (portable core) and its table test.
target_sources(vantrel_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window_placement_rules.cpp)
vantrel_add_test(NAME window_placement_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/window_placement_rules_test.cpp)
