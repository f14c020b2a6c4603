# Tests of the PE build: GoogleTest from the system's sources, built with this build's
# compilers, and every test program run under Wine in the build tree's private prefix,
# where the simulated runtime provider is registered. Its settings are the including
# directory's, and so its subdirectories', which need not include it again.
include_guard(DIRECTORY)

# In a function's scope, so that its settings stay with GoogleTest.
function(quillon_add_googletest)
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(INSTALL_GTEST OFF)
  # Win32 threads underneath, not winpthread.
  set(gtest_disable_pthreads ON)
  # Not this project's code: its warnings are not ours to fail on.
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  # Its targets carry the GTest:: names of the native package as well.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()
if(NOT TARGET gtest)
  quillon_add_googletest()
endif()
include(GoogleTest)

set(QUILLON_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# A 64-bit build's programs need a 64-bit prefix.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUILLON_WINE_ARCH win64)
else()
  set(QUILLON_WINE_ARCH win32)
endif()
get_property(QUILLON_SIM_PROVIDER_DLL GLOBAL PROPERTY QUILLON_SIM_PROVIDER_DLL)
set(QUILLON_WINE_PREFIX_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh)

# Every test program, and its discovery, runs through the script: it makes the prefix on
# first use and then runs the program under Wine there, headless.
set(QUILLON_WINE_RUN ${CMAKE_COMMAND} -E env WINEARCH=${QUILLON_WINE_ARCH} bash ${QUILLON_WINE_PREFIX_SCRIPT}
                     ${QUILLON_WINE_PREFIX} ${QUILLON_SIM_PROVIDER_DLL})
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLON_WINE_RUN})

# Made while building, so that the first discovery of a test program under Wine does not
# wait for a new prefix; quick on every later build.
if(NOT TARGET quillon_wine_prefix)
  add_custom_target(quillon_wine_prefix ALL COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
                    COMMENT "Wine prefix for the tests" VERBATIM)
endif()

# The ordinal of each export as the module definition gives it, for every test program that
# reaches the library by ordinal (QUILLON_ORDINAL_ShareThisList and so on).
include(${PROJECT_SOURCE_DIR}/cmake/module_definition.cmake)
quillon_export_ordinals(${PROJECT_SOURCE_DIR}/boundary/Quillon.def ordinals)
foreach(ordinal IN LISTS ordinals)
  add_compile_definitions(QUILLON_ORDINAL_${ordinal})
endforeach()
