# The symbols of the shipped DLL, in a file beside it rather than in it: a crash address in a
# host's dump resolves to Quillon's function and line through that file, while the DLL keeps
# its size. The MSVC and clang builds write a program database (Quillon.pdb) that the DLL's
# CodeView entry names; the GCC builds a copy of the DLL's DWARF sections (Quillon.dll.debug)
# that the stripped DLL's .gnu_debuglink section names with its checksum. The DLL names its
# symbols by their hash or checksum: built again from the same sources, both are the same
# bytes.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible_link.cmake)

# The debug information of the code that goes into the DLL (compile options of target).
function(quillon_module_debug_info target)
  if(MSVC AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The library's code flags give it CodeView already (cmake/library_code.cmake); cl's
    # paths are left as they are (the Visual Studio builds are not run here).
    return()
  endif()
  # The debug information records the paths the compiler is given, which a compiler cache
  # may rewrite (ccache's base directory makes them relative to the build folder): the DLL's
  # code compiles without one, so that its symbols are the same however the tree is built.
  set_property(TARGET ${target} PROPERTY C_COMPILER_LAUNCHER "")
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # CodeView, for the program database (clang-cl's comes with the library's code flags),
    # with the source files named by their path in the source tree and the compilation
    # folder as ".". clang 14 also records each compiler command line in it, which then
    # names the source tree (its files, its include folder and this map) but no folder of
    # the build tree: the database is the same from any build tree of one source tree.
    if(MSVC)
      target_compile_options(${target} PRIVATE -ffile-compilation-dir=. /clang:-fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=)
    else()
      target_compile_options(${target} PRIVATE -g -gcodeview -ffile-compilation-dir=.
                                               -fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=)
    endif()
    return()
  endif()
  # DWARF, with the source files named by their path in the source tree and the build tree
  # as ".": the debug file is the same from any build tree. GCC takes the last map that
  # matches a path, and the build tree lies inside the source tree.
  target_compile_options(${target} PRIVATE -g -fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=
                                           -fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)
endfunction()

# The file name of target's symbols (Quillon.pdb, Quillon.dll.debug), in output_variable.
function(quillon_module_symbols_name target output_variable)
  if(MSVC OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(${output_variable} $<TARGET_FILE_BASE_NAME:${target}>.pdb PARENT_SCOPE)
  else()
    set(${output_variable} $<TARGET_FILE_NAME:${target}>.debug PARENT_SCOPE)
  endif()
endfunction()

# The file of target's symbols, beside it, in output_variable.
function(quillon_module_symbols_file target output_variable)
  quillon_module_symbols_name(${target} name)
  set(${output_variable} $<TARGET_FILE_DIR:${target}>/${name} PARENT_SCOPE)
endfunction()

# Links target with its symbols in the file beside it, and installs that file beside it.
function(quillon_module_symbols target destination)
  quillon_module_symbols_file(${target} symbols)
  if(MSVC)
    # The DLL names its program database by file name alone (no path of the build machine in
    # the shipped DLL); unreferenced and identical code is still dropped and folded, as
    # without symbols.
    target_link_options(${target} PRIVATE /DEBUG /OPT:REF /OPT:ICF /PDBALTPATH:%_PDB%)
    if(CMAKE_LINKER MATCHES "lld-link")
      # lld-link makes each relative path in the database absolute against this folder: "."
      # keeps the source files' and objects' paths relative, as the compiler and the build
      # give them, and the linker's own record names "." as its folder.
      target_link_options(${target} PRIVATE /PDBSOURCEPATH:.)
    endif()
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # lld writes the program database from the objects' CodeView (beside the DLL, under its
    # name), and the DLL without a symbol table; the CodeView entry names the database by
    # file name alone; relative paths stay relative, as with lld-link above.
    target_link_options(${target} PRIVATE -s -Wl,--pdb= LINKER:-Xlink=/pdbaltpath:%_PDB%
                        LINKER:-Xlink=/pdbsourcepath:.)
    # The DWARF call frames that clang writes beside CodeView for 32-bit x86, which lld keeps
    # in a DLL linked with a program database: the database describes the frames already.
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_OBJCOPY} --remove-section=.debug_frame
                                                           $<TARGET_FILE:${target}>
                       COMMENT "$<TARGET_FILE_NAME:${target}> without DWARF" VERBATIM)
  else()
    if(NOT CMAKE_OBJCOPY)
      message(FATAL_ERROR "No objcopy: the symbols of ${target} cannot be kept apart")
    endif()
    # The linked DLL's DWARF goes to the debug file; then the DLL loses its symbol table and
    # DWARF and gains the link to that file. objcopy writes the file header's time afresh:
    # the build's time, as the linker wrote it (zero where it wrote none).
    set(time ${QUILLON_BUILD_TIME})
    if(time STREQUAL "")
      set(time 0)
    endif()
    add_custom_command(
      TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time} ${CMAKE_OBJCOPY} --only-keep-debug
              $<TARGET_FILE:${target}> ${symbols}
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time} ${CMAKE_OBJCOPY} --strip-all
              --add-gnu-debuglink=${symbols} $<TARGET_FILE:${target}>
      COMMENT "Symbols of ${target} in $<TARGET_FILE_NAME:${target}>.debug" VERBATIM)
  endif()
  # (A tree that tests another build's DLL installs that DLL's symbols instead.)
  if(NOT QUILLON_DLL_UNDER_TEST)
    install(FILES ${symbols} DESTINATION ${destination})
  endif()
endfunction()

# The kind of symbols the DLL this tree tests ships with, for the tests that read them, and
# the tool that resolves an address through them: "pdb" (a program database the CodeView
# entry names; LLVM's symbolizer) or "debuglink" (a debug file the .gnu_debuglink section
# names; the toolchain's addr2line, which follows the link). The MSVC build's DLL under test
# brings its database.
function(quillon_module_symbols_kind kind_variable symbolizer_variable)
  if(MSVC OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR QUILLON_DLL_UNDER_TEST)
    set(${kind_variable} pdb PARENT_SCOPE)
    set(${symbolizer_variable} /usr/lib/llvm-14/bin/llvm-symbolizer PARENT_SCOPE)
  else()
    set(${kind_variable} debuglink PARENT_SCOPE)
    set(${symbolizer_variable} ${CMAKE_ADDR2LINE} PARENT_SCOPE)
  endif()
endfunction()
