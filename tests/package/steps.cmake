# The steps of the package tests' scripts: a command that must succeed, and a host program
# run under Wine in the kit's prefix.

# Runs the command of ARGN; fails the test, saying what failed, when it fails. Its output
# is in output afterwards.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs the command of ARGN, a program under Wine through the kit's prefix script, as run
# does, and once more when it failed only as Wine's process ended: the program said that
# every check passed as its last line, and the prefix script then that a Unix signal ended
# Wine's process, which is Wine's own fault (a crash of the program's ends it with the
# exception's code), as the test command judges a test program's exit
# (scripts/only-wine-exit-faults.py).
function(run_under_wine what)
  foreach(attempt IN ITEMS first second)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
      set(output "${output}" PARENT_SCOPE)
      return()
    endif()
    string(FIND "${output}" "\nevery check passed" passed_at REVERSE)
    string(FIND "${output}" "wine-prefix.sh: the Wine process was ended by signal " signal_at REVERSE)
    if(attempt STREQUAL "second" OR passed_at EQUAL -1 OR signal_at LESS passed_at)
      message(FATAL_ERROR "${what} failed (${result}):\n${output}")
    endif()
    message("${what} passed every check, then Wine's process was ended by a signal; once more:\n${output}")
  endforeach()
endfunction()

# Runs program (with the arguments after it) under Wine through the kit's prefix script in
# kit_dir/bin, in the prefix of WINE_PREFIX and WINE_ARCH, where the kit's provider serves
# the platform's classes; prints what it printed.
function(run_in_kit_prefix what kit_dir program)
  run_under_wine("${what}" ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH} ${kit_dir}/bin/quillon-wine-prefix.sh
                 ${WINE_PREFIX} ${kit_dir}/bin/QuillonSimProvider.dll ${program} ${ARGN})
  message("${what}:\n${output}")
endfunction()
