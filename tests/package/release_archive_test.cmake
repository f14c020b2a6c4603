# Makes this build's release archives with CPack, checks what each holds, unpacks both into
# an empty folder and builds a C host from that folder alone, nothing of the build tree, in
# each way a host developer would: with CMake, by Quillon_DIR under a toolchain file that
# finds packages only under its root path (where CMAKE_PREFIX_PATH finds nothing, which is
# checked too) and by CMAKE_PREFIX_PATH under one without that restriction; with MinGW GCC
# and the flags pkg-config gives, from the folder and from inside a sysroot; and with
# clang-cl and lld-link against Quillon.lib, as an MSVC host links, by hand and by CMake,
# whose package names Quillon.lib to an MSVC linker. Each host shares and launches under
# Wine in the unpacked kit's prefix and checks what the platform received; the kit's sample
# runs with the archive's DLL beside it.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DTOOLCHAIN_ARGUMENTS=... -DBASE_TOOLCHAIN=...
#         -DROOT_RESTRICTED_TOOLCHAIN=... -DMAKE_PROGRAM=... -DC_COMPILER=... -DVERSION=... -DMACHINE=...
#         -DKIT_EXTRAS=... -DCLANG_CL=... -DLLD_LINK=... -DMSVC_TARGET=... -DMACHINE_MACRO=... -DMINGW_ROOT=...
#         -DMSVC_ENTRY=... -DMSVC_HOST_TOOLCHAIN=... -DMSVC_BASE_TOOLCHAIN=... -DWINE_ARCH=... -DWINE_PREFIX=...
#         -P release_archive_test.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

set(archive_dir ${WORK_DIR}/release)
set(quillon_dir ${WORK_DIR}/quillon)
file(REMOVE_RECURSE ${WORK_DIR})

run("CPack" ${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake -B ${archive_dir})
set(library_archive ${archive_dir}/Quillon-${VERSION}-${MACHINE}.zip)
set(kit_archive ${archive_dir}/Quillon-kit-${VERSION}-${MACHINE}.zip)
file(GLOB archives RELATIVE ${archive_dir} ${archive_dir}/*.zip)
list(SORT archives)
if(NOT archives STREQUAL "Quillon-${VERSION}-${MACHINE}.zip;Quillon-kit-${VERSION}-${MACHINE}.zip")
  message(FATAL_ERROR "CPack made: ${archives}")
endif()

# The files of an archive, without its folders, sorted.
function(archive_files archive output_variable)
  run("The listing of ${archive}" ${CMAKE_COMMAND} -E tar tf ${archive})
  string(REGEX REPLACE "\r?\n" ";" entries "${output}")
  list(FILTER entries EXCLUDE REGEX "(/|^)$")
  list(SORT entries)
  set(${output_variable} ${entries} PARENT_SCOPE)
endfunction()

# What a host ships and builds against, and nothing else: nothing of the kit, the tests or
# the build tree.
archive_files(${library_archive} library_files)
set(expected bin/Quillon.dll bin/Quillon.dll.debug include/quillon.h lib/Quillon.def lib/Quillon.lib
             lib/cmake/Quillon/QuillonConfig.cmake lib/cmake/Quillon/QuillonConfigVersion.cmake
             lib/cmake/Quillon/QuillonTargets-release.cmake lib/cmake/Quillon/QuillonTargets.cmake
             lib/libQuillon.dll.a lib/pkgconfig/quillon.pc share/doc/Quillon/CHANGELOG.md
             share/doc/Quillon/host-guide.md)
list(SORT expected)
if(NOT library_files STREQUAL expected)
  message(FATAL_ERROR "${library_archive} holds:\n  ${library_files}\nwhere it should hold:\n  ${expected}")
endif()
# The kit, at least: what it may gain beside this is its own.
archive_files(${kit_archive} kit_files)
foreach(file bin/QuillonSimProvider.dll bin/quillon-sample.exe bin/quillon-sim-classes.txt bin/quillon-wine-prefix.sh
             include/quillon_sim.h share/doc/Quillon/testing-a-host.md ${KIT_EXTRAS})
  if(NOT file IN_LIST kit_files)
    message(FATAL_ERROR "${kit_archive} lacks ${file}; it holds:\n  ${kit_files}")
  endif()
endforeach()
foreach(file IN LISTS kit_files)
  if(file IN_LIST library_files)
    message(FATAL_ERROR "Both archives hold ${file}")
  endif()
endforeach()
message("${library_archive}:\n  ${library_files}\n${kit_archive}:\n  ${kit_files}")

# Both unpacked into one empty folder, as a host developer does.
function(unpack folder)
  file(MAKE_DIRECTORY ${folder})
  foreach(archive ${library_archive} ${kit_archive})
    run("The unpacking of ${archive}" ${CMAKE_COMMAND} -E chdir ${folder} ${CMAKE_COMMAND} -E tar xf ${archive})
  endforeach()
endfunction()
unpack(${quillon_dir})

# Every link of a shipped document leads to a file of its own archive, or to one of the
# kit's archive that the link says is there: the source tree's relative links would lead
# nowhere in the unpacked folder.
function(check_links document own_files)
  file(READ ${quillon_dir}/${document} text)
  get_filename_component(folder ${document} DIRECTORY)
  string(REGEX MATCHALL "\\]\\([^)#\n][^)\n]*\\)( \\(in the kit's archive\\))?" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX MATCH "^\\]\\(([^)#]*)" target "${link}")
    set(path "${CMAKE_MATCH_1}")
    if(path MATCHES "^[a-z]+:")
      continue()
    endif()
    cmake_path(APPEND folder "${path}" OUTPUT_VARIABLE target)
    cmake_path(NORMAL_PATH target)
    if(NOT target IN_LIST own_files AND NOT (link MATCHES "kit's archive" AND target IN_LIST kit_files))
      message(FATAL_ERROR "${document} links to ${target}, which is not in its archive")
    endif()
  endforeach()
endfunction()
foreach(document IN LISTS library_files)
  if(document MATCHES "[.]md$")
    check_links(${document} "${library_files}")
  endif()
endforeach()
foreach(document IN LISTS kit_files)
  if(document MATCHES "[.]md$")
    check_links(${document} "${library_files};${kit_files}")
  endif()
endforeach()

# Each host is built in a folder of its own, with the DLL beside it, and run in the kit's
# prefix.
function(run_host what host_dir)
  file(COPY ${quillon_dir}/bin/Quillon.dll DESTINATION ${host_dir})
  run_in_kit_prefix("${what}" ${quillon_dir} ${host_dir}/package_host.exe)
endfunction()

# CMake, under a toolchain file that finds packages only under its root path: there the
# prefix path finds no package, and Quillon_DIR names it.
set(host_configuration -S ${HOST_SOURCE} -G Ninja -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=Release
                       -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_C_FLAGS=-Wall -Wextra")
set(restricted_toolchain ${TOOLCHAIN_ARGUMENTS} -DCMAKE_TOOLCHAIN_FILE=${ROOT_RESTRICTED_TOOLCHAIN}
                         -DQUILLON_BASE_TOOLCHAIN=${BASE_TOOLCHAIN})
execute_process(COMMAND ${CMAKE_COMMAND} ${host_configuration} -B ${WORK_DIR}/cmake-restricted-prefix-path
                        ${restricted_toolchain} -DCMAKE_PREFIX_PATH=${quillon_dir}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0 OR NOT output MATCHES "provided by \"Quillon\"")
  message(FATAL_ERROR "Under a root-restricted toolchain file, CMAKE_PREFIX_PATH alone was to find no Quillon "
                      "package (${result}):\n${output}")
endif()
set(host_dir ${WORK_DIR}/cmake-quillon-dir)
run("The CMake host's configuration by Quillon_DIR" ${CMAKE_COMMAND} ${host_configuration} -B ${host_dir}
    ${restricted_toolchain} -DQuillon_DIR=${quillon_dir}/lib/cmake/Quillon)
run("The CMake host's build by Quillon_DIR" ${CMAKE_COMMAND} --build ${host_dir})
run_in_kit_prefix("The CMake host by Quillon_DIR" ${quillon_dir} ${host_dir}/package_host.exe)

# CMake, by the prefix path, under this build's toolchain file, which restricts programs,
# libraries and headers to its root path but not packages. The kit's sample, from the
# unpacked folder, runs in the same prefix with the archive's DLL beside it.
set(host_dir ${WORK_DIR}/cmake-prefix-path)
run("The CMake host's configuration by CMAKE_PREFIX_PATH" ${CMAKE_COMMAND} ${host_configuration} -B ${host_dir}
    ${TOOLCHAIN_ARGUMENTS} -DCMAKE_PREFIX_PATH=${quillon_dir})
run("The CMake host's build by CMAKE_PREFIX_PATH" ${CMAKE_COMMAND} --build ${host_dir})
run_in_kit_prefix("The CMake host by CMAKE_PREFIX_PATH" ${quillon_dir} ${host_dir}/package_host.exe)
string(REPLACE "/" "\\" sample_exe "Z:${quillon_dir}/bin/quillon-sample.exe")
run_in_kit_prefix("The kit's sample" ${quillon_dir} ${host_dir}/sample_check.exe ${sample_exe})

# MinGW GCC with pkg-config's flags: from the unpacked folder by PKG_CONFIG_PATH; and from a
# copy unpacked inside a sysroot, by PKG_CONFIG_SYSROOT_DIR and PKG_CONFIG_LIBDIR, where the
# file's paths must not take the sysroot twice.
set(sysroot ${WORK_DIR}/sysroot)
unpack(${sysroot}/mingw)
foreach(way path sysroot)
  if(way STREQUAL "path")
    set(environment PKG_CONFIG_PATH=${quillon_dir}/lib/pkgconfig)
  else()
    set(environment PKG_CONFIG_SYSROOT_DIR=${sysroot} PKG_CONFIG_LIBDIR=${sysroot}/mingw/lib/pkgconfig)
  endif()
  run("pkg-config (${environment})" ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH ${environment} pkg-config
      --cflags --libs "quillon = ${VERSION}")
  separate_arguments(flags UNIX_COMMAND "${output}")
  set(host_dir ${WORK_DIR}/pkg-config-${way})
  file(MAKE_DIRECTORY ${host_dir})
  run("The pkg-config host's build (${environment}): ${flags}" ${C_COMPILER} -Wall -Wextra -Werror
      ${HOST_SOURCE}/main.c ${flags} -lversion -lole32 -o ${host_dir}/package_host.exe)
  run_host("The pkg-config host (${environment})" ${host_dir})
endforeach()

# clang-cl over the MinGW-w64 headers and lld-link, as the msvc-clang presets' toolchain file
# has them, against Quillon.lib and the MinGW-w64 import libraries of the system DLLs. No C
# runtime of MSVC's is here: the host takes msvcrt.dll's, which starts itself, through a
# small entry of its own, and printf as msvcrt.dll has it. (Its paths come after "--", where
# a path such as /work/... cannot be taken for an option.)
set(host_dir ${WORK_DIR}/lld-link)
file(MAKE_DIRECTORY ${host_dir})
run("The MSVC host's compilation" ${CLANG_CL} --target=${MSVC_TARGET} /nologo /W4 /WX /O1 /Zl /GS- -imsvc
    ${MINGW_ROOT}/include -D${MACHINE_MACRO} /clang:-fgnuc-version=12 -D__declspec=__declspec
    -D__USE_MINGW_ANSI_STDIO=0 -I${quillon_dir}/include /c /Fo${host_dir}/ -- ${HOST_SOURCE}/main.c ${MSVC_ENTRY})
set(link_options "")
if(MACHINE STREQUAL "x86")
  # The MinGW-w64 import libraries are in the long format, whose objects are not marked safe
  # for structured exception handling (Quillon.lib, in the short format, has no such object).
  set(link_options /SAFESEH:NO)
endif()
set(system_libraries "")
foreach(library msvcrt kernel32 user32 advapi32 ole32 version)
  list(APPEND system_libraries ${MINGW_ROOT}/lib/lib${library}.a)
endforeach()
get_filename_component(entry_name ${MSVC_ENTRY} NAME_WE)
run("The MSVC host's link" ${LLD_LINK} /nologo /SUBSYSTEM:CONSOLE ${link_options} /OUT:${host_dir}/package_host.exe
    ${host_dir}/main.obj ${host_dir}/${entry_name}.obj ${quillon_dir}/lib/Quillon.lib ${system_libraries})
run_host("The MSVC host" ${host_dir})

# CMake under the same compiler and linker, by Quillon_DIR: the package gives an MSVC linker
# Quillon.lib.
set(host_dir ${WORK_DIR}/cmake-msvc)
run("The MSVC CMake host's configuration" ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${host_dir} -G Ninja
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DCMAKE_TOOLCHAIN_FILE=${MSVC_HOST_TOOLCHAIN} -DQUILLON_MSVC_BASE_TOOLCHAIN=${MSVC_BASE_TOOLCHAIN}
    -DQUILLON_MSVC_ARCH=${MACHINE} -DQUILLON_MSVC_ENTRY_OBJECT=${WORK_DIR}/lld-link/${entry_name}.obj
    -DQuillon_DIR=${quillon_dir}/lib/cmake/Quillon)
run("The MSVC CMake host's build" ${CMAKE_COMMAND} --build ${host_dir})
file(READ ${host_dir}/build.ninja rules)
string(FIND "${rules}" "${quillon_dir}/lib/Quillon.lib" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The MSVC CMake host was not linked with ${quillon_dir}/lib/Quillon.lib")
endif()
run_in_kit_prefix("The MSVC CMake host" ${quillon_dir} ${host_dir}/package_host.exe)
