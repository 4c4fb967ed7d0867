# The program's version and copyright, read from where the program and its licence state
# them, for the resources and the release artefacts. Cheap enough to read in every scope
# that needs it.
file(STRINGS ${CMAKE_SOURCE_DIR}/app/constants.h version_line REGEX "APP_VERSION = \"")
if(NOT version_line MATCHES "\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
  message(FATAL_ERROR "no APP_VERSION = \"x.y.z\" in app/constants.h")
endif()
set(VANTREL_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
set(VANTREL_VERSION_QUAD ${VANTREL_VERSION}.0)
set(VANTREL_VERSION_COMMAS ${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0)
file(STRINGS ${CMAKE_SOURCE_DIR}/shared/LICENSE VANTREL_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
if(NOT VANTREL_COPYRIGHT)
  message(FATAL_ERROR "no Copyright line in shared/LICENSE")
endif()
