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
  # Tk's bitmaps and cursors must be linked in, or Tk aborts at start. Its icon is left out:
  # the program's own takes its name (app/resources/vantrel.rc.in).
  set(VANTREL_TK_RESOURCES ${CMAKE_BINARY_DIR}/tk_base.res.o)
  add_custom_command(OUTPUT ${VANTREL_TK_RESOURCES}
    COMMAND ${CMAKE_RC_COMPILER} -I ${VANTREL_TCLTK_DIR}/rc -I ${VANTREL_TCLTK_DIR}/rc/tk
            -I ${VANTREL_TCLTK_DIR}/rc/tcl -DSTATIC_BUILD -DBASE_NO_TK_ICON -O coff
            ${VANTREL_TCLTK_DIR}/rc/tk_base.rc ${VANTREL_TK_RESOURCES}
    DEPENDS ${VANTREL_TCLTK_DIR}/rc/tk_base.rc VERBATIM)
  add_custom_target(vantrel_tk_resources DEPENDS ${VANTREL_TK_RESOURCES})
  include(${CMAKE_CURRENT_LIST_DIR}/TclTkLibrary.cmake)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
