# Configuring the tests where GoogleTest cannot be found must fail and name
# the package to install, rather than build the programs without tests.
#   cmake -DSOURCE_DIR=... -DSCRATCH=... -DGENERATOR=... -DCXX=... -P configure_without_gtest_test.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                        -DQUOR_GOOGLETEST_SOURCES=${SCRATCH}/no-such-folder
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
if(status EQUAL 0)
  message(FATAL_ERROR "configuring without GoogleTest succeeded:\n${out}${err}")
endif()
if(NOT err MATCHES "libgtest-dev")
  message(FATAL_ERROR "the failure does not name libgtest-dev:\n${err}")
endif()
