# quor_build_commit(SOURCE_DIR OUT_VAR): the commit SOURCE_DIR is checked out
# at, abbreviated to 12 digits, or "unknown" when SOURCE_DIR is not the top
# of a git work tree (a source archive, even one unpacked inside some other
# repository) or git is missing. The configure step is made to run again
# when the checked-out commit changes.
function(quor_build_commit source_dir out_var)
  set(commit unknown)
  find_program(QUOR_GIT git)
  if(QUOR_GIT)
    execute_process(COMMAND ${QUOR_GIT} rev-parse --show-toplevel --short=12 HEAD
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE answer
                    RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0)
      string(REPLACE "\n" ";" answer "${answer}")
      list(GET answer 0 top)
      list(GET answer 1 head)
      get_filename_component(top "${top}" REALPATH)
      get_filename_component(source "${source_dir}" REALPATH)
      if(top STREQUAL source)
        set(commit ${head})
        quor_watch_head(${source_dir})
      endif()
    endif()
  endif()
  set(${out_var} ${commit} PARENT_SCOPE)
endfunction()

# Reconfigure when HEAD moves: HEAD itself, and the branch file it names.
function(quor_watch_head source_dir)
  if(CMAKE_SCRIPT_MODE_FILE)
    return()
  endif()
  execute_process(COMMAND ${QUOR_GIT} rev-parse --git-path HEAD --symbolic-full-name HEAD
                  WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE paths
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" paths "${paths}")
  list(GET paths 0 head_file)
  set(watched ${head_file})
  list(LENGTH paths count)
  if(count GREATER 1)
    list(GET paths 1 branch)
    execute_process(COMMAND ${QUOR_GIT} rev-parse --git-path ${branch}
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE branch_file
                    ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND watched ${branch_file})
  endif()
  foreach(file ${watched})
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${source_dir}/${file}")
    endif()
    if(EXISTS "${file}")
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    endif()
  endforeach()
endfunction()

# As a script, prints the commit:  cmake -DSOURCE_DIR=path -P build_commit.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quor_build_commit(${SOURCE_DIR} commit)
  message("${commit}")
endif()
