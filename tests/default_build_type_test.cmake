# The build a configure with no build type makes: the release programs
# (the README's command), and RelWithDebInfo's when sanitizer flags are
# given without one (GCC refuses the release programs' -static with them);
# a type given is kept. Told by the flags quor is compiled with, CMake's
# own for each type (GCC's and Clang's), in a Makefile build.
#   cmake -DSOURCE_DIR=... -DSCRATCH=... -DCXX=... -P default_build_type_test.cmake
set(release "-O3 -DNDEBUG")
set(with_debug_information "-O2 -g -DNDEBUG")
set(debug "-g")
set(cases "nothing asked for|-DQUOR_IMAGES=ON|release"
          "sanitizers compiling|-DCMAKE_CXX_FLAGS=-fsanitize=address|with_debug_information"
          "sanitizers linking|-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined|with_debug_information"
          "Debug asked for|-DCMAKE_BUILD_TYPE=Debug|debug"
          "Release and sanitizers asked for|-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fsanitize=address|release")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields -1 expected)
  list(GET fields 1 options)
  separate_arguments(options UNIX_COMMAND "${options}")
  file(REMOVE_RECURSE ${SCRATCH})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=${CXX}
                          -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_WEB=OFF ${options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: configuring failed:\n${out}${err}")
  endif()
  file(STRINGS ${SCRATCH}/CMakeFiles/quor.dir/flags.make flags REGEX "^CXX_FLAGS = ")
  foreach(type release with_debug_information debug)
    string(FIND "${flags} " " ${${type}} " found)
    string(FIND " ${${expected}} " " ${${type}} " within_expected)
    if(type STREQUAL expected AND found EQUAL -1)
      message(FATAL_ERROR "${name}: quor is compiled with '${flags}', not the ${type} flags '${${type}}'")
    elseif(within_expected EQUAL -1 AND NOT found EQUAL -1)
      message(FATAL_ERROR "${name}: quor is compiled with '${flags}', the ${type} flags, not the ${expected} ones")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
