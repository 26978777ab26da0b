# The sources of the library core, for the main build and for the fuzz
# build (fuzz/), which compiles the same files with its own instrumentation.
# dllmain.cc is the shared library's own entry and never part of the core.
file(GLOB TALVEX_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../src/text/*.cc ${CMAKE_CURRENT_LIST_DIR}/../src/xml/*.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/talvex/*.cc ${CMAKE_CURRENT_LIST_DIR}/../src/q7/*.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/survey/*.cc ${CMAKE_CURRENT_LIST_DIR}/../src/vorn/*.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/api/*.cc)
list(FILTER TALVEX_CORE_SOURCES EXCLUDE REGEX "src/api/dllmain\\.cc$")
