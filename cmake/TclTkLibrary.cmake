# The Tcl/Tk script libraries that ship beside the program, in lib/: only the files the
# program loads. Every test runs against this copy, so a file missing from it shows there.
#
# What Tcl and Tk open was found by running the program (a --smoke-test start, the window and
# controller tests) with every file's access time set to the past and listing what was read:
#   - Tcl's init scripts, and word.tcl, which the text and entry bindings call for word moves;
#   - the encoding of the system's ANSI code page, which Tcl loads at start (cp1252 on an
#     English system, cp932 under a Japanese locale): every code page Windows can report
#     stays; other encodings, tzdata and the clock's msgs are never read;
#   - Tk's scripts read at start, focus.tcl for keyboard traversal, bgerror.tcl for the
#     background-error dialog; the X11-only dialogs, demos and images are never read;
#   - every ttk theme file but Aqua's, which ttk.tcl sources at start;
#   - Tk's msgs only load through msgcat, which is not shipped, so they never load.
set(VANTREL_TCLTK_LIBRARY_FILES
  tcl8.6/init.tcl tcl8.6/auto.tcl tcl8.6/package.tcl tcl8.6/tm.tcl tcl8.6/word.tcl
  tcl8.6/tclIndex)
foreach(code_page 874 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258)
  list(APPEND VANTREL_TCLTK_LIBRARY_FILES tcl8.6/encoding/cp${code_page}.enc)
endforeach()
foreach(script tk button entry listbox menu panedwindow scale scrlbar spinbox text icons focus
               bgerror)
  list(APPEND VANTREL_TCLTK_LIBRARY_FILES tk8.6/${script}.tcl)
endforeach()
list(APPEND VANTREL_TCLTK_LIBRARY_FILES tk8.6/pkgIndex.tcl tk8.6/tclIndex)
file(GLOB ttk_scripts RELATIVE ${VANTREL_TCLTK_DIR}/lib ${VANTREL_TCLTK_DIR}/lib/tk8.6/ttk/*.tcl)
list(REMOVE_ITEM ttk_scripts tk8.6/ttk/aquaTheme.tcl)
list(APPEND VANTREL_TCLTK_LIBRARY_FILES ${ttk_scripts})

foreach(file IN LISTS VANTREL_TCLTK_LIBRARY_FILES)
  if(NOT EXISTS ${VANTREL_TCLTK_DIR}/lib/${file})
    message(FATAL_ERROR "${VANTREL_TCLTK_DIR}/lib/${file} is missing: run scripts/setup")
  endif()
endforeach()

# The copy replaces lib/tcl8.6 and lib/tk8.6 whole, so a file dropped from the list goes from
# the build too; it runs again when a listed file of the cache changes or this list does.
list(TRANSFORM VANTREL_TCLTK_LIBRARY_FILES PREPEND ${VANTREL_TCLTK_DIR}/lib/
     OUTPUT_VARIABLE tcltk_sources)
list(TRANSFORM VANTREL_TCLTK_LIBRARY_FILES PREPEND ${VANTREL_OUTPUT_DIR}/lib/
     OUTPUT_VARIABLE tcltk_copies)
# The list reaches the script with | between its items: a ; would split the argument.
string(REPLACE ";" "|" tcltk_files "${VANTREL_TCLTK_LIBRARY_FILES}")
set(tcltk_stamp ${CMAKE_BINARY_DIR}/tcltk_library.stamp)
add_custom_command(OUTPUT ${tcltk_stamp}
  BYPRODUCTS ${tcltk_copies}
  COMMAND ${CMAKE_COMMAND} -DFROM=${VANTREL_TCLTK_DIR}/lib -DTO=${VANTREL_OUTPUT_DIR}/lib
          -DFILES=${tcltk_files} -P ${CMAKE_SOURCE_DIR}/cmake/copy_tcltk_library.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${tcltk_stamp}
  DEPENDS ${tcltk_sources} ${CMAKE_SOURCE_DIR}/cmake/TclTkLibrary.cmake
          ${CMAKE_SOURCE_DIR}/cmake/copy_tcltk_library.cmake
  COMMENT "Copying the Tcl/Tk script libraries beside the program" VERBATIM)
add_custom_target(vantrel_tcltk_library ALL DEPENDS ${tcltk_stamp})
