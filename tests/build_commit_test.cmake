# The commit that --version reports: a git work tree's own HEAD, and
# "unknown" for a folder outside git or one inside some other repository.
#   cmake -DGIT=git -DSCRATCH=folder -P build_commit_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/build_commit.cmake)
if(NOT GIT)
  message("skipped: no git (Debian's git) to make a repository with")
  return()
endif()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/plain ${SCRATCH}/repository/inner)

function(git)
  execute_process(COMMAND ${GIT} -c user.name=quor -c user.email=quor@example.org ${ARGN}
                  WORKING_DIRECTORY ${SCRATCH}/repository RESULT_VARIABLE status
                  OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN} failed")
  endif()
  set(git_output "${out}" PARENT_SCOPE)
endfunction()
git(init -q)
git(commit -q --allow-empty -m first)
git(rev-parse HEAD)
string(SUBSTRING "${git_output}" 0 12 expected)

set(failed FALSE)
foreach(case "plain;unknown" "repository/inner;unknown" "repository;${expected}")
  list(GET case 0 folder)
  list(GET case 1 wanted)
  quor_build_commit(${SCRATCH}/${folder} commit)
  if(NOT commit STREQUAL wanted)
    message(SEND_ERROR "${folder}: commit ${commit}, wanted ${wanted}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
