# Installs this build into a folder of its tree, builds the host project against the
# installed package with the same toolchain, and runs the host under Wine with the installed
# kit alone: the kit's script makes a prefix of its own where the kit's provider serves the
# platform's classes; then the kit's sample, driven from outside, and the kit's check, in the
# same prefix.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DTOOLCHAIN_ARGUMENTS=... -DMAKE_PROGRAM=...
#         -DWINE_ARCH=... -DWINE_PREFIX=... -P package_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

set(install_dir ${WORK_DIR}/install)
set(host_build ${WORK_DIR}/host)
file(REMOVE_RECURSE ${WORK_DIR})

run("The install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${install_dir})
run("The host project's configuration" ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${host_build} -G Ninja
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} ${TOOLCHAIN_ARGUMENTS} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${install_dir} -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_C_FLAGS=-Wall -Wextra")
run("The host project's build" ${CMAKE_COMMAND} --build ${host_build})
run_in_kit_prefix("The host" ${install_dir} ${host_build}/package_host.exe)
# The kit's sample, as installed, in the same prefix: Wine's Z: drive is the root.
string(REPLACE "/" "\\" sample_exe "Z:${install_dir}/bin/quillon-sample.exe")
run_in_kit_prefix("The sample" ${install_dir} ${host_build}/sample_check.exe ${sample_exe})
# The installed check (FIELD_CHECK, its file name, where the build makes it) beside the
# installed DLL, without its questions: it loads that DLL, and its report says both calls
# started.
if(FIELD_CHECK)
  set(check_report ${WORK_DIR}/quillon-check-report.txt)
  string(REPLACE "/" "\\" check_report_windows "Z:${check_report}")
  run_in_kit_prefix("The check" ${install_dir} ${install_dir}/bin/${FIELD_CHECK} --no-questions
                    --report=${check_report_windows})
  file(READ ${check_report} report)
  string(REPLACE "/" "\\" installed_dll "Z:${install_dir}/bin/Quillon.dll")
  foreach(line "platform_classes: present" "quillon_dll: loaded from ${installed_dll}" "share_this_list: returned 1"
               "launch_image_viewer: returned 1")
    # (file(READ) gives the report's CR LF as a line feed.)
    string(FIND "${report}" "${line}\n" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "The check's report has no line '${line}':\n${report}")
    endif()
  endforeach()
endif()
