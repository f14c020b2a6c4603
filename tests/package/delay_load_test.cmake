# Installs this build into a folder of its tree, links the package's host to delay-load the
# installed DLL the way one linker does it (FORM), and runs it under Wine with the installed
# kit: beside the DLL, where it loads the DLL at its first call and passes as the package's
# host does, then alone, where it starts and its first call raises the helper's exception.
#
#   FORM=gnu: the toolchain's dlltool makes a delay-load library from the installed
#             Quillon.def and MinGW-w64 GCC (GNU ld) links it;
#   FORM=lld: clang's MinGW driver links the installed Quillon.lib with lld, told to
#             delay-load Quillon.dll.
#
#   cmake -DFORM=gnu|lld -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DTRIPLE=... -DMACHINE=...
#         -DDLLTOOL=... -DGCC=... -DCLANG=... -DLLD=... -DGCC_RUNTIME_DIR=... -DWINE_ARCH=... -DWINE_PREFIX=...
#         -P delay_load_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

set(install_dir ${WORK_DIR}/install)
set(host_build ${WORK_DIR}/host)
set(with_dll ${WORK_DIR}/with-dll)
set(without_dll ${WORK_DIR}/without-dll)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${host_build} ${with_dll} ${without_dll})

run("The install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${install_dir})
set(host_flags -DDELAY_LOADED -Wall -Wextra -Werror -I${install_dir}/include ${HOST_SOURCE}/main.c)
set(host ${host_build}/delay_load_host.exe)
if(FORM STREQUAL "gnu")
  # The definition names the symbols a caller looks for (on 32-bit x86 Name@N), and -k imports
  # each under the plain name the DLL exports. The exports are declared without dllimport, so
  # that the calls reach the library's stubs: an i686 GNU ld drops the stub of an import that
  # only its __imp_ pointer is referenced by, and the pointer of a delay-load import starts out
  # pointing into that stub.
  run("The delay-load library" ${DLLTOOL} -m ${MACHINE} -k -d ${install_dir}/lib/Quillon.def -D Quillon.dll -y
      libQuillon-delay.a WORKING_DIRECTORY ${host_build})
  run("The host's build" ${GCC} -DQUILLON_API= ${host_flags} ${host_build}/libQuillon-delay.a -lversion -lole32 -o ${host})
elseif(FORM STREQUAL "lld")
  # lld delay-loads imports of the short format only (Quillon.lib, not libQuillon.dll.a). The
  # linker is LLVM 16's and the runtime of Debian's MinGW-w64 GCC is named, as this project's
  # clang toolchain names them.
  run("The host's build" ${CLANG} --target=${TRIPLE} -fuse-ld=lld --ld-path=${LLD} -L${GCC_RUNTIME_DIR} ${host_flags}
      ${install_dir}/lib/Quillon.lib -Wl,-delayload,Quillon.dll -lversion -lole32 -o ${host})
else()
  message(FATAL_ERROR "FORM is gnu or lld, not '${FORM}'")
endif()
file(COPY ${host} ${install_dir}/bin/Quillon.dll DESTINATION ${with_dll})
file(COPY ${host} DESTINATION ${without_dll})

run_under_wine("The host beside the DLL" ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH}
               ${install_dir}/bin/quillon-wine-prefix.sh ${WINE_PREFIX} ${install_dir}/bin/QuillonSimProvider.dll
               ${with_dll}/delay_load_host.exe)
message("${output}")
# Run from its own folder, so that no Quillon.dll is in the current folder either.
run("The host without the DLL" ${CMAKE_COMMAND} -E chdir ${without_dll} ${CMAKE_COMMAND} -E env WINEARCH=${WINE_ARCH}
    ${install_dir}/bin/quillon-wine-prefix.sh ${WINE_PREFIX} ${install_dir}/bin/QuillonSimProvider.dll
    ${without_dll}/delay_load_host.exe --without-dll)
message("${output}")
