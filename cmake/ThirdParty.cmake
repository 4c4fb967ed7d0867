# Dependencies, all from Debian's packages: header-only libraries, GoogleTest's sources,
# and (windows flavour) the static Tcl/Tk that scripts/setup builds.
find_package(Threads REQUIRED)

# The cross compiler must never see /usr/include (Linux's libc headers would shadow
# MinGW's): it gets a private folder that links only the header-only libraries.
set(VANTREL_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${VANTREL_THIRD_PARTY_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${VANTREL_THIRD_PARTY_INCLUDE}/${lib} SYMBOLIC)
endforeach()
add_library(vantrel_json INTERFACE)
target_include_directories(vantrel_json SYSTEM INTERFACE ${VANTREL_THIRD_PARTY_INCLUDE})

# GoogleTest, built with this project's compiler and flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(NOT VANTREL_FUZZ)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(WIN32)
  if(DEFINED ENV{VANTREL_CACHE})
    set(vantrel_cache "$ENV{VANTREL_CACHE}")
  else()
    set(vantrel_cache "$ENV{HOME}/.cache/vantrel")
  endif()
  set(VANTREL_TCLTK_DIR "${vantrel_cache}/tcltk-8.6.13-mingw64" CACHE PATH
      "Static Tcl/Tk for x86_64-w64-mingw32 (made by scripts/setup)")
  if(NOT EXISTS ${VANTREL_TCLTK_DIR}/lib/libtk86.a)
    message(FATAL_ERROR "No static Tcl/Tk in ${VANTREL_TCLTK_DIR}: run scripts/setup")
  endif()
  add_library(vantrel_tcltk INTERFACE)
  target_include_directories(vantrel_tcltk SYSTEM INTERFACE ${VANTREL_TCLTK_DIR}/include)
  target_compile_definitions(vantrel_tcltk INTERFACE STATIC_BUILD)
  target_link_libraries(vantrel_tcltk INTERFACE
    ${VANTREL_TCLTK_DIR}/lib/libtk86.a ${VANTREL_TCLTK_DIR}/lib/libtkstub86.a
    ${VANTREL_TCLTK_DIR}/lib/libtcl86.a ${VANTREL_TCLTK_DIR}/lib/libtclstub86.a
    netapi32 userenv ws2_32 gdi32 comdlg32 imm32 comctl32 shell32 uuid ole32 oleaut32
    advapi32 user32 kernel32)
  # Tk's bitmaps and cursors must be linked in, or Tk aborts at start.
  set(VANTREL_TK_RESOURCES ${CMAKE_BINARY_DIR}/tk_base.res.o)
  add_custom_command(OUTPUT ${VANTREL_TK_RESOURCES}
    COMMAND ${CMAKE_RC_COMPILER} -I ${VANTREL_TCLTK_DIR}/rc -I ${VANTREL_TCLTK_DIR}/rc/tk
            -I ${VANTREL_TCLTK_DIR}/rc/tcl -DSTATIC_BUILD -O coff
            ${VANTREL_TCLTK_DIR}/rc/tk_base.rc ${VANTREL_TK_RESOURCES}
    DEPENDS ${VANTREL_TCLTK_DIR}/rc/tk_base.rc VERBATIM)
  add_custom_target(vantrel_tk_resources DEPENDS ${VANTREL_TK_RESOURCES})
  # The script libraries ship beside the program, in lib/. The copy runs again only when a
  # file of the cache is newer than the stamp, or a copied file is gone.
  file(GLOB_RECURSE tcltk_scripts LIST_DIRECTORIES false
       RELATIVE ${VANTREL_TCLTK_DIR}/lib ${VANTREL_TCLTK_DIR}/lib/tcl8.6/*
       ${VANTREL_TCLTK_DIR}/lib/tk8.6/*)
  list(TRANSFORM tcltk_scripts PREPEND ${VANTREL_TCLTK_DIR}/lib/ OUTPUT_VARIABLE tcltk_sources)
  list(TRANSFORM tcltk_scripts PREPEND ${VANTREL_OUTPUT_DIR}/lib/ OUTPUT_VARIABLE tcltk_copies)
  set(tcltk_stamp ${CMAKE_BINARY_DIR}/tcltk_library.stamp)
  add_custom_command(OUTPUT ${tcltk_stamp}
    BYPRODUCTS ${tcltk_copies}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTREL_TCLTK_DIR}/lib/tcl8.6
            ${VANTREL_OUTPUT_DIR}/lib/tcl8.6
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTREL_TCLTK_DIR}/lib/tk8.6
            ${VANTREL_OUTPUT_DIR}/lib/tk8.6
    COMMAND ${CMAKE_COMMAND} -E touch ${tcltk_stamp}
    DEPENDS ${tcltk_sources}
    COMMENT "Copying the Tcl/Tk script libraries beside the program" VERBATIM)
  add_custom_target(vantrel_tcltk_library ALL DEPENDS ${tcltk_stamp})
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
