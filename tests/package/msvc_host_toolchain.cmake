# A host's build by clang-cl and lld-link over the MinGW-w64 headers, as the msvc-clang
# presets build: the toolchain file QUILLON_MSVC_BASE_TOOLCHAIN names (this project's for
# them, with QUILLON_MSVC_ARCH), without a C runtime of MSVC's. The host takes msvcrt.dll's
# through the entry object QUILLON_MSVC_ENTRY_OBJECT (msvc_entry.c, compiled beforehand),
# and printf as msvcrt.dll has it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_MSVC_BASE_TOOLCHAIN QUILLON_MSVC_ENTRY_OBJECT)
include(${QUILLON_MSVC_BASE_TOOLCHAIN})
string(APPEND CMAKE_C_FLAGS_INIT " /Zl /GS- -D__USE_MINGW_ANSI_STDIO=0")
# The MinGW-w64 import libraries that the base toolchain does not name under MSVC's names.
foreach(library msvcrt version)
  if(NOT EXISTS ${quillon_import_library_dir}/${library}.lib)
    file(CREATE_LINK ${quillon_mingw_root}/lib/lib${library}.a ${quillon_import_library_dir}/${library}.lib SYMBOLIC)
  endif()
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "${QUILLON_MSVC_ENTRY_OBJECT} msvcrt.lib kernel32.lib user32.lib advapi32.lib"
    CACHE STRING "Libraries linked into every C program")
