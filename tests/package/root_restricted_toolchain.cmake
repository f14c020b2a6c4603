# A host's MinGW toolchain file as they are commonly written: the toolchain of the file
# QUILLON_BASE_TOOLCHAIN names, with packages too found only under the root path
# (CMAKE_FIND_ROOT_PATH), so that a package outside it is found by its <Package>_DIR alone.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_BASE_TOOLCHAIN)
include(${QUILLON_BASE_TOOLCHAIN})
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
