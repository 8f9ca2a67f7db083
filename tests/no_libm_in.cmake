# Fails when a library calls the C library's log, pow, exp, sin or cos, or
# the plot's log10, atan, atan2, hypot, fmod, round or sincos: a C library
# picks among variants of these by the CPU it runs on, and the programs
# that draw would need libm.so.6 for them, so the core and the plot take
# them from core/portable_math.h instead.
#   cmake -DNM=nm -DLIBRARY=path -P no_libm_in.cmake
execute_process(COMMAND ${NM} -u ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
foreach(function log pow exp sin cos log10 atan atan2 hypot fmod round sincos)
  string(REGEX MATCH "\n *U ${function}[fl]?\n" found "\n${symbols}")
  if(found)
    message(FATAL_ERROR "${LIBRARY} calls the C library's ${function}: use core/portable_math.h")
  endif()
endforeach()
