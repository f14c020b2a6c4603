# Configures the DLL-only build of the source tree with the same toolchain, with the
# packages the full build takes refused, builds and installs it, and checks that it holds
# the DLL, its symbols, its import libraries and module definition, the header, the CMake
# and pkg-config packages, the changelog and the host guide, and nothing else.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DSYMBOLS=... -DTOOLCHAIN_ARGUMENTS=... -DMAKE_PROGRAM=... -DDLL_CHECK=...
#         -DMACHINE=... -DVERSION=... -DMINIMUM_WINDOWS=... -DCOMPILER_KIND=... -P dll_only_test.cmake
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
endfunction()

set(build_dir ${WORK_DIR}/build)
set(install_dir ${WORK_DIR}/install)
file(REMOVE_RECURSE ${WORK_DIR})

# A find_package of any of them now fails the configuration.
run("The configuration" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build_dir} -G Ninja -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    ${TOOLCHAIN_ARGUMENTS} -DCMAKE_BUILD_TYPE=Release -DQUILLON_DLL_ONLY=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON)
run("The build" ${CMAKE_COMMAND} --build ${build_dir} --parallel 8)
run("The install" ${CMAKE_COMMAND} --install ${build_dir} --prefix ${install_dir})

# Built: the one DLL and no program; nothing of GoogleTest was even configured.
file(GLOB_RECURSE binaries RELATIVE ${build_dir} ${build_dir}/*.dll ${build_dir}/*.exe)
# Less the compiler checks of the configuration.
list(FILTER binaries EXCLUDE REGEX "^CMakeFiles/")
if(NOT binaries STREQUAL "boundary/Quillon.dll")
  message(FATAL_ERROR "The DLL-only build made: ${binaries}")
endif()
if(EXISTS ${build_dir}/googletest OR EXISTS ${build_dir}/json-include)
  message(FATAL_ERROR "The DLL-only build configured GoogleTest or the JSON library")
endif()

file(GLOB_RECURSE installed RELATIVE ${install_dir} ${install_dir}/*)
list(SORT installed)
set(expected bin/Quillon.dll bin/${SYMBOLS} include/quillon.h lib/cmake/Quillon/QuillonConfig.cmake
             lib/cmake/Quillon/QuillonConfigVersion.cmake lib/cmake/Quillon/QuillonTargets-release.cmake
             lib/cmake/Quillon/QuillonTargets.cmake lib/libQuillon.dll.a lib/Quillon.def lib/Quillon.lib
             lib/pkgconfig/quillon.pc share/doc/Quillon/CHANGELOG.md share/doc/Quillon/host-guide.md)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "The DLL-only install holds:\n  ${installed}\nwhere it should hold:\n  ${expected}")
endif()

# The same DLL as the full build's, by the same check.
run("The DLL check" /usr/bin/python3 ${DLL_CHECK} ${install_dir}/bin/Quillon.dll ${MACHINE} ${VERSION} ${MINIMUM_WINDOWS}
    "${COMPILER_KIND}")
message("DLL-only build: ${installed}")
