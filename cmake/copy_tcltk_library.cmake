# cmake -DFROM=dir -DTO=dir -DFILES=a|b|... -P copy_tcltk_library.cmake
# Replaces TO/tcl8.6 and TO/tk8.6 by the listed files of FROM, keeping their relative paths.
string(REPLACE "|" ";" FILES "${FILES}")
file(REMOVE_RECURSE ${TO}/tcl8.6 ${TO}/tk8.6)
foreach(file IN LISTS FILES)
  get_filename_component(folder ${TO}/${file} DIRECTORY)
  file(COPY ${FROM}/${file} DESTINATION ${folder})
endforeach()
