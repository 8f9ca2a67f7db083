# Fails when a Release program links what its start-up would pay for on
# every run: quor must load no shared library at all, and the programs
# that draw nothing but the C library and its loader (librsvg, cairo and
# GLib are loaded when an image is drawn, the C++ runtime is linked in),
# not libm.so.6 either, nor import any of its functions.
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
# The C library's own parts (libdl and libpthread in a C library before
# 2.34) and its loader, whatever the machine calls it.
set(c_library "^(libc|libdl|libpthread)\\.so\\.[0-9]+$|^ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+$")
# What the programs that draw would take from libm.so.6: the plot's math
# and the C++ runtime's, the exact ones (sqrt, floor, ceil, trunc) meant
# to be inlined.
set(math_functions log log10 pow exp sin cos sincos atan atan2 hypot fmod round sqrt floor ceil trunc
                   fegetround fesetround)
foreach(program ${DRAWING})
  needed_libraries(${program} libraries)
  foreach(library ${libraries})
    if(NOT library MATCHES "${c_library}")
      message(FATAL_ERROR "${program} links ${library}, which every run would load: ${libraries}")
    endif()
  endforeach()
  execute_process(COMMAND ${OBJDUMP} -T ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read the dynamic symbols of ${program}")
  endif()
  foreach(function ${math_functions})
    if(symbols MATCHES "\\*UND\\*[^\n]* ${function}[fl]?\n")
      message(FATAL_ERROR "${program} imports ${function}, a function of libm")
    endif()
  endforeach()
endforeach()
