# Configures the kit-only build of the source tree (QUILLON_KIT_ONLY) with the same toolchain,
# with GoogleTest and the benchmark library refused, builds and installs it, and checks that it
# built the DLL, the provider, the sample and the field check alone, and that it installs what
# the full build installs: then the installed kit runs the host project, the sample and the
# field check under Wine, as the full build's package test does (package_test.cmake).
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DTOOLCHAIN_ARGUMENTS=...
#         -DMAKE_PROGRAM=... -DWINE_ARCH=... -DWINE_PREFIX=... -P kit_only_test.cmake
# Globs list symbolic links as they are.
cmake_policy(SET CMP0009 NEW)

include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

function(installed_files folder variable)
  file(GLOB_RECURSE files RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

set(kit_build ${WORK_DIR}/build)
set(kit_install ${WORK_DIR}/install)
set(full_install ${WORK_DIR}/full-install)
file(REMOVE_RECURSE ${kit_build} ${kit_install} ${full_install} ${WORK_DIR}/package)

run("The configuration" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${kit_build} -G Ninja -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    ${TOOLCHAIN_ARGUMENTS} -DCMAKE_BUILD_TYPE=Release -DQUILLON_KIT_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
run("The build" ${CMAKE_COMMAND} --build ${kit_build} --parallel 6)
string(REGEX MATCH "\\[([0-9]+)/[0-9]+\\][^\n]*\n?$" last_line "${output}")
set(steps "${CMAKE_MATCH_1}")
run("The install" ${CMAKE_COMMAND} --install ${kit_build} --prefix ${kit_install})

# Built: the DLL, the provider, the sample and the field check (each with the DLL's copy
# beside it), no host program and no test; nothing of GoogleTest was even configured.
file(GLOB_RECURSE binaries RELATIVE ${kit_build} ${kit_build}/*.dll ${kit_build}/*.exe)
list(FILTER binaries EXCLUDE REGEX "^CMakeFiles/")
list(SORT binaries)
set(expected_binaries boundary/Quillon.dll field_check/Quillon.dll field_check/quillon-check.exe sample/Quillon.dll
                      sample/quillon-sample.exe sim/provider/QuillonSimProvider.dll)
if(NOT binaries STREQUAL expected_binaries)
  message(FATAL_ERROR "The kit-only build made:\n  ${binaries}\nwhere it should make:\n  ${expected_binaries}")
endif()
if(EXISTS ${kit_build}/googletest OR EXISTS ${kit_build}/tests)
  message(FATAL_ERROR "The kit-only build configured GoogleTest or the tests")
endif()

# Everything the full build installs, the kit included, and nothing more.
run("The full build's install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${full_install})
installed_files(${kit_install} kit_files)
installed_files(${full_install} full_files)
if(NOT kit_files STREQUAL full_files)
  message(FATAL_ERROR "The kit-only install holds:\n  ${kit_files}\nwhere the full build's holds:\n  ${full_files}")
endif()
foreach(kit_file bin/QuillonSimProvider.dll bin/quillon-wine-prefix.sh bin/quillon-sim-classes.txt
                 bin/quillon-sample.exe include/quillon_sim.h)
  list(FIND kit_files ${kit_file} found)
  if(found EQUAL -1)
    message(FATAL_ERROR "The kit-only install has no ${kit_file}")
  endif()
endforeach()

# The installed kit at work: the host project built against it and run in its prefix. (Not
# through run: the toolchain's arguments, a list, stay one argument here.)
execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${kit_build} -DWORK_DIR=${WORK_DIR}/package
                        -DHOST_SOURCE=${HOST_SOURCE} "-DTOOLCHAIN_ARGUMENTS=${TOOLCHAIN_ARGUMENTS}"
                        -DMAKE_PROGRAM=${MAKE_PROGRAM} -DWINE_ARCH=${WINE_ARCH} -DWINE_PREFIX=${WINE_PREFIX}
                        -DFIELD_CHECK=quillon-check.exe -P ${CMAKE_CURRENT_LIST_DIR}/package_test.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The installed kit failed (${result}):\n${output}")
endif()
message("${output}")
# The prefix goes, its server first: kept, it would take another 600 MB of the tree, and the
# test command makes it again in a second, from the fresh prefix in QUILLON_WINE_TEMPLATES.
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX} wineserver -k RESULT_VARIABLE ignored
                OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE ${WINE_PREFIX})
message("Kit-only build, ${steps} build steps: ${kit_files}")
