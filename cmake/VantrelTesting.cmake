# vantrel_add_test(NAME name SOURCES ... [LIBS ...] [WINDOWS_ONLY] [TIMEOUT seconds]
#                  [LABELS ...] [ARGS ...] [RESOURCE_LOCK ...])
# Tests that start the real vantrel.exe take the lock "vantrel_instance": only one program
# per user may own the single instance.
# One ctest entry per test program; in the windows flavour it runs under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR. Core tests build in both flavours.
enable_testing()

function(vantrel_add_test)
  cmake_parse_arguments(T "WINDOWS_ONLY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ARGS;RESOURCE_LOCK"
                        ${ARGN})
  if(T_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel_core GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()

# vantrel_add_test_program(NAME name SOURCES ... [LIBS ...])
# A helper program that tests start (a second clipboard owner, a mutex holder, ...). It lands
# beside the test programs; tests find it next to their own executable.
function(vantrel_add_test_program)
  cmake_parse_arguments(P "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${P_NAME} ${P_SOURCES})
  set_target_properties(${P_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${P_NAME} PRIVATE ${P_LIBS} vantrel_core)
endfunction()
