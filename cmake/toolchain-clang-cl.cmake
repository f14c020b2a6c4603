# The MSVC branch of the build, built here: clang-cl, lld-link 16 and LLVM's resource, library
# and manifest tools, over the MinGW-w64 headers and import libraries in place of a Windows
# SDK. QUILLON_MSVC_ARCH (x86, x64 or arm64) names the machine. Quillon.dll links no C
# runtime, so nothing of MSVC's own runtime is needed; the C++ headers it includes (<atomic>,
# <new>, <type_traits> and the like, templates only) come from the MinGW-w64 GCC's libstdc++.
# There is no MinGW-w64 tree for ARM64 here: its build takes the headers of x86-64's (the
# same headers, and the C++ configuration of the same 64-bit data model) and import libraries
# made from the module definitions in cmake/arm64-imports; it cannot run here.
# The compiler checks configure projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_MSVC_ARCH)
if(QUILLON_MSVC_ARCH STREQUAL "x86")
  set(quillon_msvc_target i686-pc-windows-msvc)
  set(quillon_mingw_triple i686-w64-mingw32)
  set(quillon_processor X86)
  set(quillon_machine_macro _X86_)
elseif(QUILLON_MSVC_ARCH STREQUAL "x64")
  set(quillon_msvc_target x86_64-pc-windows-msvc)
  set(quillon_mingw_triple x86_64-w64-mingw32)
  set(quillon_processor AMD64)
  set(quillon_machine_macro _AMD64_)
elseif(QUILLON_MSVC_ARCH STREQUAL "arm64")
  set(quillon_msvc_target aarch64-pc-windows-msvc)
  set(quillon_mingw_triple x86_64-w64-mingw32)
  set(quillon_processor ARM64)
  set(quillon_machine_macro _ARM64_)
else()
  message(FATAL_ERROR "QUILLON_MSVC_ARCH is x86, x64 or arm64, not '${QUILLON_MSVC_ARCH}'")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw_tree.cmake)
set(CMAKE_SYSTEM_PROCESSOR ${quillon_processor})

set(CMAKE_C_COMPILER /usr/bin/clang-cl-14)
set(CMAKE_CXX_COMPILER /usr/bin/clang-cl-14)
set(CMAKE_C_COMPILER_TARGET ${quillon_msvc_target})
set(CMAKE_CXX_COMPILER_TARGET ${quillon_msvc_target})
set(CMAKE_LINKER ${quillon_llvm16_dir}/lld-link)
set(CMAKE_AR /usr/bin/llvm-lib)
set(CMAKE_RC_COMPILER /usr/bin/llvm-rc)
set(CMAKE_MT /usr/bin/llvm-mt)
# No C runtime to link a test program against while the compilers are checked.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The C++ headers first: they reach the C headers with #include_next. The MinGW-w64 headers
# take the machine from the SDK's macro (a Windows SDK's windows.h defines it from _M_IX86,
# _M_AMD64 or _M_ARM64), and their declarations are written for GCC's attributes, which clang
# has: they are read as by a GCC (its version given), with __declspec seen as defined, as GCC
# has it.
set(quillon_system_headers "-imsvc ${quillon_cxx_headers} -imsvc ${quillon_cxx_headers}/${quillon_mingw_triple} \
-imsvc ${quillon_mingw_root}/include")
set(quillon_header_flags "${quillon_system_headers} -D${quillon_machine_macro} /clang:-fgnuc-version=12 \
-D__declspec=__declspec")
if(NOT QUILLON_MSVC_ARCH STREQUAL "x86")
  # libstdc++ expects the 128-bit integer type as GCC names it outside its strict mode.
  string(APPEND quillon_header_flags " -D__GLIBCXX_TYPE_INT_N_0=__int128 -D__GLIBCXX_BITSIZE_INT_N_0=128")
endif()
set(CMAKE_C_FLAGS_INIT "${quillon_header_flags}")
set(CMAKE_CXX_FLAGS_INIT "${quillon_header_flags}")
# The resource compiler preprocesses with clang, which it is told the target and headers of.
set(CMAKE_RC_FLAGS_INIT "/C 65001 -I ${quillon_mingw_root}/include -D${quillon_machine_macro}")
if(QUILLON_MSVC_ARCH STREQUAL "arm64")
  # The headers' MSVC branch has no variable-argument macros for ARM64: they are read as by a
  # GCC there too, as the compilers read them (the resource compiler takes definitions only).
  string(APPEND CMAKE_RC_FLAGS_INIT " -D__GNUC__=12")
endif()

# lld-link in its MSVC mode looks for NAME.lib, in a folder of the build tree: there the
# MinGW-w64 import libraries (libNAME.a) under the names it expects, or on ARM64 those made
# for it.
set(quillon_import_library_dir ${CMAKE_BINARY_DIR}/msvc-import-libraries)
file(MAKE_DIRECTORY ${quillon_import_library_dir})
if(QUILLON_MSVC_ARCH STREQUAL "arm64")
  include(${CMAKE_CURRENT_LIST_DIR}/arm64_import_libraries.cmake)
  quillon_arm64_import_libraries(${CMAKE_CURRENT_LIST_DIR}/arm64-imports ${quillon_import_library_dir})
  # Only what the targets name is linked, not the default list of CMake's MSVC rules (GDI,
  # the shell, COM automation and the like, which the DLL never calls).
  set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked into every C program and library")
  set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked into every C++ program and library")
else()
  foreach(library kernel32 user32 ole32 runtimeobject gdi32 winspool shell32 oleaut32 uuid comdlg32 advapi32)
    if(NOT EXISTS ${quillon_import_library_dir}/${library}.lib)
      file(CREATE_LINK ${quillon_mingw_root}/lib/lib${library}.a ${quillon_import_library_dir}/${library}.lib SYMBOLIC)
    endif()
  endforeach()
endif()
# It finds them through LIB, in its environment, rather than /LIBPATH, and by their path from
# the top of the build tree, where Ninja runs each link: lld-link records its command line and
# the path of each library it read in the program database, which would then name the build
# tree, and the DLL names the database by a hash of its content.
file(RELATIVE_PATH quillon_import_library_path ${CMAKE_BINARY_DIR} ${quillon_import_library_dir})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env LIB=${quillon_import_library_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env LIB=${quillon_import_library_path})
set(quillon_link_flags "")
if(QUILLON_MSVC_ARCH STREQUAL "x86")
  # The MinGW-w64 import libraries are in the long format, whose objects do not say they are
  # safe for structured exception handling; the DLL itself registers no handler. (Quillon.lib,
  # which lld-link writes in the short format, links into a host with /SAFESEH.)
  string(APPEND quillon_link_flags " /SAFESEH:NO")
endif()
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${quillon_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${quillon_link_flags}")
