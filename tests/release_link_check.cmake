# Fails when a Release program links what its start-up would pay for on
# every run: quor must load no shared library at all, and the programs
# that draw nothing but the C library (librsvg, cairo and GLib are loaded
# when an image is drawn, the C++ runtime is linked in).
#   cmake -DOBJDUMP=objdump -DSTATIC="programs" -DDRAWING="programs" -P release_link_check.cmake
function(needed_libraries program out)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${program}")
  endif()
  string(REGEX MATCHALL "NEEDED +[^\n]+" lines "${headers}")
  string(REGEX REPLACE "NEEDED +" "" libraries "${lines}")
  set(${out} "${libraries}" PARENT_SCOPE)
endfunction()

foreach(program ${STATIC})
  needed_libraries(${program} libraries)
  if(libraries)
    message(FATAL_ERROR "${program} is not fully static: it needs ${libraries}")
  endif()
endforeach()
foreach(program ${DRAWING})
  needed_libraries(${program} libraries)
  foreach(library ${libraries})
    if(library MATCHES "^lib(rsvg|cairo|glib|gobject|gio|stdc\\+\\+|gcc_s)")
      message(FATAL_ERROR "${program} links ${library}, which every run would load: ${libraries}")
    endif()
  endforeach()
endforeach()
