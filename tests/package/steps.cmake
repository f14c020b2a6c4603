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

# Runs program (with the arguments after it) under Wine through the kit's prefix script in
# kit_dir/bin, in the prefix of WINE_PREFIX and WINE_ARCH, where the kit's provider serves
# the platform's classes; prints what it printed.
function(run_in_kit_prefix what kit_dir program)
  run("${what}" ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH} ${kit_dir}/bin/quillon-wine-prefix.sh ${WINE_PREFIX}
      ${kit_dir}/bin/QuillonSimProvider.dll ${program} ${ARGN})
  message("${what}:\n${output}")
endfunction()
