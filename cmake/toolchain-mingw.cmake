# MinGW-w64 for the target triple QUILLON_MINGW_TRIPLE (i686-w64-mingw32 or
# x86_64-w64-mingw32), by the compiler QUILLON_MINGW_COMPILER names: gcc (the default), the
# posix thread model's GCC, or clang, linked by lld, over the same headers, import libraries
# and C++ runtime. Either way std::thread and std::mutex exist (through winpthread) for the
# tests, the simulation and the host programs.
set(QUILLON_MINGW_TRIPLE "" CACHE STRING "The MinGW-w64 target: i686-w64-mingw32 or x86_64-w64-mingw32")
set(QUILLON_MINGW_COMPILER gcc CACHE STRING "The MinGW-w64 compiler: gcc or clang")
if(NOT QUILLON_MINGW_TRIPLE MATCHES "^(i686|x86_64)-w64-mingw32$")
  message(FATAL_ERROR "QUILLON_MINGW_TRIPLE is i686-w64-mingw32 or x86_64-w64-mingw32, not '${QUILLON_MINGW_TRIPLE}'")
endif()
if(NOT QUILLON_MINGW_COMPILER MATCHES "^(gcc|clang)$")
  message(FATAL_ERROR "QUILLON_MINGW_COMPILER is gcc or clang, not '${QUILLON_MINGW_COMPILER}'")
endif()
# The compiler checks configure projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_MINGW_TRIPLE QUILLON_MINGW_COMPILER)

set(quillon_mingw_triple ${QUILLON_MINGW_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/mingw_tree.cmake)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${quillon_mingw_triple})
set(CMAKE_RC_COMPILER ${quillon_mingw_triple}-windres)

if(QUILLON_MINGW_COMPILER STREQUAL "gcc")
  set(CMAKE_C_COMPILER ${quillon_mingw_triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${quillon_mingw_triple}-g++-posix)
  # The C++ runtime and winpthread are linked in, so neither becomes a DLL import.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
  return()
endif()

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${quillon_mingw_triple})
set(CMAKE_CXX_COMPILER_TARGET ${quillon_mingw_triple})
# clang's MinGW driver finds neither the C++ headers nor libstdc++ and libgcc of Debian's
# GCC runtime (mingw_tree.cmake): they are named.
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${quillon_cxx_headers} -stdlib++-isystem \
${quillon_cxx_headers}/${quillon_mingw_triple} -stdlib++-isystem ${quillon_cxx_headers}/backward")

# The C++ runtime linked in statically so that it becomes no DLL import. The posix model's
# libgcc and libstdc++ call winpthread, which GCC's driver always links and clang's only with
# -pthread; only what the objects reach is linked in: for Quillon.dll nothing of it, which
# the DLL check verifies.
set(quillon_link_flags
    "-fuse-ld=lld --ld-path=${quillon_llvm16_dir}/ld.lld -static -pthread -L${quillon_mingw_gcc_dir}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${quillon_link_flags}")
