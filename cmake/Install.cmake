# Install rules: the library, its header, talvexconv, a CMake config package
# (find_package(Talvex2Q7Conv) gives the target Talvex2Q7Conv::Talvex2Q7Conv)
# and a pkg-config file (talvex2q7conv). On Windows also the import
# library's module definition.
#
# On Windows the x86 and the x64 build install into one prefix side by side:
# bin/x86, bin/x64, lib/x86, lib/x64 (libraries, .def, pkg-config file), one
# include folder, and one CMake package whose config file picks the
# architecture of the project that asks for it (CMAKE_SIZEOF_VOID_P).
include(CMakePackageConfigHelpers)

set(TALVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Talvex2Q7Conv)
if(WIN32)
  set(TALVEX_PER_ARCH ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(TALVEX_ARCH x86)
  else()
    set(TALVEX_ARCH x64)
  endif()
  set(TALVEX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR}/${TALVEX_ARCH})
  set(TALVEX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${TALVEX_ARCH})
  set(TALVEX_TARGETS_DIR ${TALVEX_CMAKE_DIR}/${TALVEX_ARCH})
  set(TALVEX_VERSION_ARCH ARCH_INDEPENDENT)  # the config file checks the architecture
else()
  set(TALVEX_PER_ARCH OFF)
  set(TALVEX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(TALVEX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(TALVEX_TARGETS_DIR ${TALVEX_CMAKE_DIR})
  set(TALVEX_VERSION_ARCH "")
endif()

install(TARGETS Talvex2Q7Conv EXPORT Talvex2Q7ConvTargets
  RUNTIME DESTINATION ${TALVEX_INSTALL_BINDIR}
  LIBRARY DESTINATION ${TALVEX_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${TALVEX_INSTALL_LIBDIR})
install(TARGETS talvexconv RUNTIME DESTINATION ${TALVEX_INSTALL_BINDIR})
install(FILES include/talvex2q7conv.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${TALVEX_IMPORT_DEF} DESTINATION ${TALVEX_INSTALL_LIBDIR}
          RENAME Talvex2Q7Conv.def)
endif()

install(EXPORT Talvex2Q7ConvTargets
  NAMESPACE Talvex2Q7Conv::
  DESTINATION ${TALVEX_TARGETS_DIR})
configure_package_config_file(cmake/Talvex2Q7ConvConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/Talvex2Q7ConvConfig.cmake
  INSTALL_DESTINATION ${TALVEX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/Talvex2Q7ConvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ${TALVEX_VERSION_ARCH})
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/Talvex2Q7ConvConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/Talvex2Q7ConvConfigVersion.cmake
  DESTINATION ${TALVEX_CMAKE_DIR})

# The .pc file finds its prefix from its own place, so the installed tree
# may be moved (or installed with cmake --install --prefix).
set(TALVEX_PC_DIR ${TALVEX_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${TALVEX_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(TALVEX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH TALVEX_PC_UP /prefix/${TALVEX_PC_DIR} /prefix)
  string(REGEX REPLACE "/$" "" TALVEX_PC_UP "${TALVEX_PC_UP}")
  set(TALVEX_PC_PREFIX "\${pcfiledir}/${TALVEX_PC_UP}")
endif()
configure_file(cmake/talvex2q7conv.pc.in ${CMAKE_CURRENT_BINARY_DIR}/talvex2q7conv.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/talvex2q7conv.pc DESTINATION ${TALVEX_PC_DIR})
