# A PE module without a C runtime: no start-up objects, no runtime libraries, the module's own
# DllMain as the entry point the loader calls, and the module runtime of platform/ (allocation,
# std::nothrow, the memory functions) in place of the C and C++ runtimes. What the code needs
# from anywhere else fails the link: an import the module definition's DLLs do not provide, an
# exit-time destructor (atexit), a helper of the compiler's runtime, data imported without
# declaration (which only the runtime's start-up could patch in).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible_link.cmake)

#   quillon_crt_free_module(TARGET [BARE])   BARE: without the module runtime either
function(quillon_crt_free_module target)
  cmake_parse_arguments(PARSE_ARGV 1 module "BARE" "" "")
  if(NOT module_BARE)
    # The runtime stops the process through the platform layer on a failed allocation.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:quillon_module_runtime>)
    target_link_libraries(${target} PRIVATE quillon_platform)
  endif()
  quillon_reproducible_link(${target})
  if(MSVC)
    # No security cookie and no thread-safe statics: both live in the C runtime (so do the
    # run-time checks of a debug build, which the top-level list leaves out).
    target_compile_options(${target} PRIVATE /GS- /Zc:threadSafeInit-)
    target_link_options(${target} PRIVATE /NODEFAULTLIB /ENTRY:DllMain)
    return()
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The standard calling convention's symbol, with the underscore of 32-bit x86 symbols.
    set(entry _DllMain@12)
  else()
    set(entry DllMain)
  endif()
  # (clang's driver then has no use for the toolchain's -pthread, and would say so.)
  target_link_options(${target} PRIVATE -nostdlib -Wl,--entry=${entry} -Wl,--disable-auto-import
                      -Wl,--disable-runtime-pseudo-reloc $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-command-line-argument>)
endfunction()
