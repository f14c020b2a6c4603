# Module definitions for the machine of this build, from the one the source tree keeps in
# the 32-bit x86 form. There a function of the standard calling convention is the symbol
# Name@N (N the bytes of its arguments), exported under its plain name as "Name = Name@N";
# on x86-64 a function has one calling convention and its symbol is the plain name.
include_guard(GLOBAL)

# Writes the definition text of source to output with each "Name = Name@N" replaced.
function(quillon_rewrite_definition source output replacement)
  file(READ ${source} definition)
  set(decorated_export "([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*@[0-9]+)")
  string(REGEX REPLACE "${decorated_export}" "${replacement}" definition "${definition}")
  file(CONFIGURE OUTPUT ${output} CONTENT "${definition}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# Sets output_variable to NAME=ORDINAL for each export of the definition source.
function(quillon_export_ordinals source output_variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} export_lines REGEX "@[0-9]+[ \t]*$")
  set(ordinals "")
  foreach(line IN LISTS export_lines)
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*=.*[ \t]@([0-9]+)[ \t]*$")
      list(APPEND ordinals ${CMAKE_MATCH_1}=${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${output_variable} ${ordinals} PARENT_SCOPE)
endfunction()

# Sets output_variable to the definition the linker takes for this build: the source itself
# for the MinGW linkers on 32-bit x86; elsewhere a copy in the build tree that names the plain
# symbols. (An MSVC linker on x86 finds the decorated symbol of a plain name itself, and takes
# "Name = Name@N" for a symbol Name@N without the underscore of x86 C symbols, which no
# object defines.)
function(quillon_module_definition source output_variable)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT MSVC)
    set(${output_variable} ${source} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${source} NAME)
  quillon_rewrite_definition(${source} ${CMAKE_CURRENT_BINARY_DIR}/${name} "\\1")
  set(${output_variable} ${CMAKE_CURRENT_BINARY_DIR}/${name} PARENT_SCOPE)
endfunction()

# The module definition a host makes an import library from, written to output: the
# exports by the symbols a caller looks for (on 32-bit x86 Name@N, which dlltool's kill-at
# option, -k, imports under the plain name; elsewhere the plain names) at their ordinals.
function(quillon_import_definition source output)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    quillon_rewrite_definition(${source} ${output} "\\2")
  else()
    quillon_rewrite_definition(${source} ${output} "\\1")
  endif()
endfunction()

# Makes the import libraries of a shared library target from the import definition: the one
# the MinGW linker would write, which on 32-bit x86 offers the plain names where a caller of
# a standard-calling-convention function looks for Name@N, is made again by dlltool; and
# short_library_name, the same exports in the short format that MSVC linkers read, by LLVM's
# dlltool. (An MSVC linker writes the right one itself, in the short format.)
function(quillon_import_library target definition short_library_name)
  if(MSVC)
    return()
  endif()
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "No dlltool: the import library of ${target} cannot be made")
  endif()
  find_program(QUILLON_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-16 llvm-dlltool-14
               DOC "LLVM's dlltool, which writes import libraries in the short format")
  if(NOT QUILLON_LLVM_DLLTOOL)
    message(FATAL_ERROR "No llvm-dlltool (Debian's package llvm): ${short_library_name} cannot be made")
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(machine i386)
  else()
    set(machine i386:x86-64)
  endif()
  # Run beside it: dlltool names the library's inner symbols after the path it is given.
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} -m ${machine} -k -d ${definition} -D $<TARGET_FILE_NAME:${target}> -l
            $<TARGET_LINKER_FILE_NAME:${target}>
    COMMAND ${QUILLON_LLVM_DLLTOOL} -m ${machine} -k -d ${definition} -D $<TARGET_FILE_NAME:${target}> -l
            ${short_library_name}
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:${target}>
    COMMENT "Import libraries of ${target} from its module definition" VERBATIM)
endfunction()
