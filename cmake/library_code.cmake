# How the library's code is built. quillon_code_options: what everything built with the
# library's headers shares (the source root as include folder; natively, symbols hidden
# unless exported), public. quillon_library_code: the flags of the library's own code, in
# every build, which each target of it (and each module built as Quillon.dll is) links
# privately, so that the tests, the simulation and the host programs keep theirs.
add_library(quillon_code_options INTERFACE)
target_include_directories(quillon_code_options INTERFACE ${PROJECT_SOURCE_DIR})
if(NOT WIN32)
  # No STB_GNU_UNIQUE symbols, which would keep the shared object from unloading (only GCC
  # makes them).
  target_compile_options(quillon_code_options INTERFACE -fvisibility=hidden -fvisibility-inlines-hidden
                                                        $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endif()

# No C++ exception or RTTI runtime: the library reports failures by result codes and
# allocates only with new (std::nothrow).
add_library(quillon_library_code INTERFACE)
if(MSVC)
  # No C++ exception handling, no RTTI, and a standard library that throws none; the size of
  # the DLL is its budget. No security cookie and no thread-safe statics: the DLL has no C
  # runtime, where both live. CodeView in every object, for the program database the DLL's
  # link writes.
  target_compile_options(quillon_library_code INTERFACE /EHs-c- /GR- /GS- /Zc:threadSafeInit-
                                                        $<$<CONFIG:Release>:/O1> /Z7)
  # The debug build's checked iterators report through the C runtime: none in the DLL.
  target_compile_definitions(quillon_library_code INTERFACE _HAS_EXCEPTIONS=0 _ITERATOR_DEBUG_LEVEL=0)
  return()
endif()
# The DLL has no C runtime start-up to run a static constructor or register an exit-time
# destructor: process-wide state is constant-initialized and trivially destructible, and
# clang says so wherever it builds the library (GCC has no such warning).
target_compile_options(quillon_library_code INTERFACE -fno-exceptions -fno-rtti
                       $<$<CXX_COMPILER_ID:Clang>:-Wglobal-constructors -Wexit-time-destructors>)
if(WIN32)
  # The DLL's size is its budget, and its speed is bounded by the platform calls it makes:
  # optimise for size. No compiler's name and version in every object.
  target_compile_options(quillon_library_code INTERFACE $<$<CONFIG:Release>:-Os> -fno-ident)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # Without exceptions nothing reads unwind tables on 32-bit Windows (structured exceptions
    # unwind by frames), so none are emitted. On x86-64 the system finds every frame through
    # them, to dispatch a structured exception past the library or to walk a stack: there
    # they stay.
    target_compile_options(quillon_library_code INTERFACE -fno-asynchronous-unwind-tables)
    # The x86 calling convention keeps the stack 4-byte aligned, and a host built by an MSVC
    # compiler, or the system's thread pool, calls the exports and the handlers so. GCC takes
    # 16 bytes for granted in a function whose callers are all its own, and reads a vector
    # kept in its frame with an aligned operand, which faults on such a stack: every function
    # assumes 4 bytes and keeps 4, and one that keeps a vector in its frame aligns the frame
    # itself (two do; keeping 16 for every call would cost 3 KiB). clang assumes 4 bytes on
    # 32-bit Windows already.
    target_compile_options(quillon_library_code INTERFACE $<$<CXX_COMPILER_ID:GNU>:-mpreferred-stack-boundary=2>
                                                          $<$<CXX_COMPILER_ID:GNU>:-mincoming-stack-boundary=2>)
  endif()
endif()
