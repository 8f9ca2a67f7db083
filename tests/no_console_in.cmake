# Fails when the program named by PROGRAM holds any symbol of the console
# layer: the companion programs link the core alone.
#   cmake -DNM=nm -DPROGRAM=path -P no_console_in.cmake
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REGEX MATCH " T main\n" has_main "${symbols}")
if(NOT has_main)
  message(FATAL_ERROR "no symbols to check in ${PROGRAM}: is it stripped?")
endif()
foreach(console_symbol wait_for_key read_number read_token exit_after_key sweep_spectrum write_text)
  string(FIND "${symbols}" "::${console_symbol}(" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} links ${console_symbol} of the console layer")
  endif()
endforeach()
