# What Quillon.dll says about itself, from the project's one version: the numbers of the
# public header and of the version resource, and in the PE header the image version and the
# oldest Windows that loads it. Kept apart from the rest of the link line. Read again by
# each directory that needs it: its settings are the directory's.

# Windows 8.1: the Windows Runtime's error API set the library imports from,
# api-ms-win-core-winrt-error-l1-1-1, came with it (Windows 8 has only l1-1-0). The DLL
# check holds the list of API sets and the version each needs.
set(QUILLON_MINIMUM_WINDOWS_MAJOR 6)
set(QUILLON_MINIMUM_WINDOWS_MINOR 3)
set(QUILLON_MINIMUM_WINDOWS_NAME 8.1)
set(QUILLON_MINIMUM_WINDOWS_VERSION ${QUILLON_MINIMUM_WINDOWS_MAJOR}.${QUILLON_MINIMUM_WINDOWS_MINOR})
math(EXPR QUILLON_MINIMUM_WINDOWS_HEX "(${QUILLON_MINIMUM_WINDOWS_MAJOR} << 8) | ${QUILLON_MINIMUM_WINDOWS_MINOR}"
     OUTPUT_FORMAT HEXADECIMAL)

# The machine the DLL is for, as its check names it.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "ARM64")
  set(QUILLON_MACHINE arm64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUILLON_MACHINE x64)
else()
  set(QUILLON_MACHINE x86)
endif()

# The compiler that builds the DLL, as its version resource names it: its kind, then its
# version (the major version; MSVC's major.minor). The DLL check takes the kind alone.
if(MSVC AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QUILLON_COMPILER_KIND clang-cl)
elseif(MSVC)
  set(QUILLON_COMPILER_KIND MSVC)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QUILLON_COMPILER_KIND "MinGW-w64 clang")
else()
  set(QUILLON_COMPILER_KIND "MinGW-w64 GCC")
endif()
if(MSVC AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" quillon_compiler_version "${CMAKE_CXX_COMPILER_VERSION}")
else()
  string(REGEX MATCH "^[0-9]+" quillon_compiler_version "${CMAKE_CXX_COMPILER_VERSION}")
endif()
# The symbols that ship beside it (cmake/module_symbols.cmake).
if(MSVC OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(quillon_symbols_name Quillon.pdb)
else()
  set(quillon_symbols_name Quillon.dll.debug)
endif()
# Which build made the DLL, for the version resource's Comments: two builds of one version
# differ in their bytes and their symbols, and a host's crash report takes the version and
# strings from the module it found.
set(QUILLON_BUILD_DESCRIPTION
    "${QUILLON_COMPILER_KIND} ${quillon_compiler_version}, ${QUILLON_MACHINE}; symbols: ${quillon_symbols_name}")

# Writes the public header with the version into output_dir.
function(quillon_public_header source output_dir)
  configure_file(${source} ${output_dir}/quillon.h @ONLY)
endfunction()

# The image version in the PE header of target (major.minor of the project: CMake writes a
# Windows binary's VERSION there for MSVC and GCC; lld's MinGW driver takes the image version
# only in the form of its COFF linker), and the oldest Windows that loads it as the OS and
# subsystem version.
function(quillon_image_identity target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  # The build's description, for the resource script (boundary/Quillon.rc).
  set(identity_dir ${PROJECT_BINARY_DIR}/image_identity)
  file(CONFIGURE OUTPUT ${identity_dir}/quillon_build.h
       CONTENT "#define QUILLON_BUILD_DESCRIPTION \"${QUILLON_BUILD_DESCRIPTION}\"\n")
  target_include_directories(${target} PRIVATE ${identity_dir})
  if(MSVC)
    # Untested here, as the MSVC presets are: the subsystem's version; the OS version that
    # link.exe writes with it is not checked.
    target_link_options(${target} PRIVATE
                        /SUBSYSTEM:WINDOWS,${QUILLON_MINIMUM_WINDOWS_MAJOR}.0${QUILLON_MINIMUM_WINDOWS_MINOR})
  else()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_link_options(${target} PRIVATE LINKER:--Xlink=/version:${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    endif()
    target_link_options(
      ${target} PRIVATE
      LINKER:--major-os-version,${QUILLON_MINIMUM_WINDOWS_MAJOR},--minor-os-version,${QUILLON_MINIMUM_WINDOWS_MINOR}
      LINKER:--major-subsystem-version,${QUILLON_MINIMUM_WINDOWS_MAJOR},--minor-subsystem-version,${QUILLON_MINIMUM_WINDOWS_MINOR}
    )
  endif()
endfunction()
