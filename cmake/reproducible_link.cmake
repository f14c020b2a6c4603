# Same sources, same bytes: a PE module's timestamps (the file header's and the export
# table's, and with them the checksum) are the time of the last commit, or SOURCE_DATE_EPOCH
# when the environment sets it; from a tree without history, none (zero). Read when the
# build is configured.
include_guard(GLOBAL)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QUILLON_BUILD_TIME $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE QUILLON_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT QUILLON_BUILD_TIME MATCHES "^[0-9]+$")
  set(QUILLON_BUILD_TIME "")
endif()
# For the directories that read this file after the first (for the test that builds the DLL
# again at this time).
set_property(GLOBAL PROPERTY QUILLON_BUILD_TIME "${QUILLON_BUILD_TIME}")

function(quillon_reproducible_link target)
  if(MSVC)
    # The MSVC linkers write a hash of the content where the time would be.
    target_link_options(${target} PRIVATE /Brepro)
  elseif(QUILLON_BUILD_TIME STREQUAL "")
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # lld takes the time as an option, GNU ld from the environment only.
    target_link_options(${target} PRIVATE -Wl,-Xlink=/timestamp:${QUILLON_BUILD_TIME})
  else()
    set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
                                                               SOURCE_DATE_EPOCH=${QUILLON_BUILD_TIME})
  endif()
endfunction()
