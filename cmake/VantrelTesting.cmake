# vantrel_add_test(NAME name SOURCES ... [LIBS ...] [WINDOWS_ONLY] [TIMEOUT seconds]
#                  [LABELS ...] [ARGS ...] [DESKTOP] [CLIPBOARD] [INSTANCE] [SESSION])
# One ctest entry per test program; in the windows flavour it runs under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR. Core tests build in both flavours.
#
# The Windows tests of one run share one Wine session: one desktop with its keyboard and
# mouse, one clipboard. A test says which of them it uses, and ctest never runs two tests
# that use the same one at once, however it orders them (a fresh build folder has no
# timings and starts tests in index order):
#   DESKTOP    shows a window or a tray icon, reads the screen, injects or hooks input
#   CLIPBOARD  writes or empties the clipboard
#   INSTANCE   starts the real vantrel.exe: one program per user owns the single instance
#   SESSION    gets a Wine session of its own (scripts/wine-session: display, desktop,
#              clipboard, wineserver) and so shares nothing: for a long test that uses much
#              of the session, which then runs beside the others; the session costs ~2 s
enable_testing()

function(vantrel_add_test)
  if("RESOURCE_LOCK" IN_LIST ARGN OR "RUN_SERIAL" IN_LIST ARGN)
    message(FATAL_ERROR "vantrel_add_test: name what the test shares (DESKTOP, CLIPBOARD, "
                        "INSTANCE) or give it a SESSION, rather than a lock of its own")
  endif()
  cmake_parse_arguments(T "WINDOWS_ONLY;DESKTOP;CLIPBOARD;INSTANCE;SESSION" "NAME;TIMEOUT"
                        "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel_core GTest::gtest_main GTest::gmock)
  if(T_SESSION AND WIN32)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session -- ${CMAKE_CROSSCOMPILING_EMULATOR}
                     $<TARGET_FILE:${T_NAME}> ${T_ARGS}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  set(locks)
  foreach(shared DESKTOP CLIPBOARD INSTANCE)
    if(T_${shared})
      string(TOLOWER "wine_${shared}" lock)
      list(APPEND locks ${lock})
    endif()
  endforeach()
  if(locks)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${locks}")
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
