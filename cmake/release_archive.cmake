# The release archives of a Windows build, made by CPack (the package target, or cpack in the
# build tree) in release/ of the build tree, one ZIP per install component:
#   Quillon-VERSION-MACHINE.zip      what a host builds against and ships: the DLL, its
#                                    symbols, both import libraries, the module definition,
#                                    the header, the CMake and pkg-config packages, the
#                                    changelog and the host guide;
#   Quillon-kit-VERSION-MACHINE.zip  the test kit, for a host's tests under Wine only.
# Each unpacks to the install's own layout with no folder above it, so that both unpacked
# into one folder are the full build's install there.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/image_identity.cmake)

# The pkg-config package, relocatable: its prefix is found from the file's own folder.
configure_file(${PROJECT_SOURCE_DIR}/cmake/quillon.pc.in ${PROJECT_BINARY_DIR}/quillon.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quillon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
# The documents, each archive's links leading only to what that archive holds (the kit's
# archive is unpacked beside the library's).
include(${PROJECT_SOURCE_DIR}/cmake/shipped_document.cmake)
set(library_documents CHANGELOG.md docs/host-guide.md)
foreach(document IN LISTS library_documents)
  quillon_shipped_document(${document} "${library_documents}" docs/testing-a-host.md shipped)
  install(FILES ${shipped} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT library)
endforeach()
if(NOT QUILLON_DLL_ONLY)
  quillon_shipped_document(docs/testing-a-host.md "${library_documents};docs/testing-a-host.md" "" shipped)
  install(FILES ${shipped} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT kit)
endif()
# The field check program, where the build makes it, goes with the kit.
if(TARGET quillon-check)
  install(TARGETS quillon-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kit)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quillon.dll: the system share sheet and the default viewer for a file manager")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/release)
set(CPACK_PACKAGE_FILE_NAME Quillon-${PROJECT_VERSION}-${QUILLON_MACHINE})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_LIBRARY_FILE_NAME Quillon-${PROJECT_VERSION}-${QUILLON_MACHINE})
set(CPACK_ARCHIVE_KIT_FILE_NAME Quillon-kit-${PROJECT_VERSION}-${QUILLON_MACHINE})
set(CPACK_COMPONENTS_ALL library)
if(NOT QUILLON_DLL_ONLY)
  list(APPEND CPACK_COMPONENTS_ALL kit)
endif()
include(CPack)
