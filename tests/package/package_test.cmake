# Installs this build into a folder of its tree, builds the host project against the
# installed package with the same toolchain, and runs the host under Wine with the installed
# kit alone: the kit's script makes a prefix of its own where the kit's provider serves the
# platform's classes; then the kit's sample, driven from outside, in the same prefix.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DTOOLCHAIN_ARGUMENTS=... -DMAKE_PROGRAM=...
#         -DWINE_ARCH=... -DWINE_PREFIX=... -P package_test.cmake
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

set(install_dir ${WORK_DIR}/install)
set(host_build ${WORK_DIR}/host)
file(REMOVE_RECURSE ${WORK_DIR})

run("The install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${install_dir})
run("The host project's configuration" ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${host_build} -G Ninja
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} ${TOOLCHAIN_ARGUMENTS} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${install_dir} -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_C_FLAGS=-Wall -Wextra")
run("The host project's build" ${CMAKE_COMMAND} --build ${host_build})
run("The host" ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH} ${install_dir}/bin/quillon-wine-prefix.sh ${WINE_PREFIX}
    ${install_dir}/bin/QuillonSimProvider.dll ${host_build}/package_host.exe)
message("${output}")
# The kit's sample, as installed, in the same prefix: Wine's Z: drive is the root.
string(REPLACE "/" "\\" sample_exe "Z:${install_dir}/bin/quillon-sample.exe")
run("The sample" ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH} ${install_dir}/bin/quillon-wine-prefix.sh ${WINE_PREFIX}
    ${install_dir}/bin/QuillonSimProvider.dll ${host_build}/sample_check.exe ${sample_exe})
message("${output}")
