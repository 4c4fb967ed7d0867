# cmake -DZIP=file.zip -DTO=dir -P unpack.cmake
# Unpacks the portable zip into an empty folder, as a user's unzip tool would.
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "${ZIP} is missing: build the windows flavour (target vantrel_dist)")
endif()
file(REMOVE_RECURSE "${TO}")
file(MAKE_DIRECTORY "${TO}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${TO}")
