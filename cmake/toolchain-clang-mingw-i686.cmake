# Clang for 32-bit MinGW-w64, linked by lld, over the MinGW-w64 headers and import libraries and
# the C++ runtime of Debian's posix MinGW-w64 GCC (std::thread and std::mutex through
# winpthread, for the tests, the simulation and the host programs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(quillon_mingw_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${quillon_mingw_triple})
set(CMAKE_CXX_COMPILER_TARGET ${quillon_mingw_triple})
set(CMAKE_RC_COMPILER ${quillon_mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quillon_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Debian installs that GCC's runtime under lib/gcc/<triple>/<major>-posix, a version clang's
# MinGW driver does not parse, so it finds neither the C++ headers nor libstdc++ and libgcc
# there: name them.
file(GLOB quillon_mingw_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${quillon_mingw_triple}/*-posix)
list(SORT quillon_mingw_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
if(NOT quillon_mingw_gcc_dirs)
  message(FATAL_ERROR "No posix MinGW-w64 GCC runtime under /usr/lib/gcc/${quillon_mingw_triple}: run scripts/setup.sh")
endif()
list(GET quillon_mingw_gcc_dirs 0 quillon_mingw_gcc_dir)
set(quillon_cxx_headers ${quillon_mingw_gcc_dir}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${quillon_cxx_headers} -stdlib++-isystem ${quillon_cxx_headers}/${quillon_mingw_triple} -stdlib++-isystem ${quillon_cxx_headers}/backward")

# lld 16 (Debian 12's default lld 14 writes an export table with ordinal base 0 and an
# empty ordinal 0 before the two exports, whose ordinals are to start at 1), and the C++
# runtime linked in statically so that it becomes no DLL import. The posix model's libgcc
# and libstdc++ call winpthread, which GCC's driver always links and clang's only with
# -pthread; only what the objects reach is linked in: for Quillon.dll nothing of it, which
# the DLL check verifies.
set(quillon_lld /usr/lib/llvm-16/bin/ld.lld)
set(quillon_link_flags "-fuse-ld=lld --ld-path=${quillon_lld} -static -pthread -L${quillon_mingw_gcc_dir}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${quillon_link_flags}")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
