# The MinGW-w64 tree that every Windows toolchain of this project builds over, for the triple
# in quillon_mingw_triple: its headers and import libraries under /usr/TRIPLE (where packages
# are found, and only there), and the C++ headers and runtime of Debian's posix MinGW-w64
# GCC. Read by each toolchain file (and so again by each compiler check's own project); sets
# quillon_mingw_root, quillon_mingw_gcc_dir, quillon_cxx_headers and quillon_llvm16_dir.
set(CMAKE_SYSTEM_NAME Windows)
set(quillon_mingw_root /usr/${quillon_mingw_triple})
set(CMAKE_FIND_ROOT_PATH ${quillon_mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Debian installs that GCC's runtime under lib/gcc/TRIPLE/MAJOR-posix, a version clang's
# drivers do not parse: the newest one is named to them.
file(GLOB quillon_mingw_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${quillon_mingw_triple}/*-posix)
list(SORT quillon_mingw_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
if(NOT quillon_mingw_gcc_dirs)
  message(FATAL_ERROR "No posix MinGW-w64 GCC under /usr/lib/gcc/${quillon_mingw_triple}: run scripts/setup.sh")
endif()
list(GET quillon_mingw_gcc_dirs 0 quillon_mingw_gcc_dir)
set(quillon_cxx_headers ${quillon_mingw_gcc_dir}/include/c++)

# The clang builds link with lld 16: Debian 12's default lld 14 writes an export table with
# ordinal base 0 and an empty ordinal 0 before the two exports, whose ordinals are to start
# at 1.
set(quillon_llvm16_dir /usr/lib/llvm-16/bin)
