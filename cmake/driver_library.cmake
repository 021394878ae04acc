# qsvl_add_driver_library(NAME SOURCES file...)
#
# A driver library: the shared library NAME (libNAME.so) over its own copy of the
# settings library, hidden inside it. The sources build into the object library
# NAME_objects (hidden visibility, the folder as include directory), which tests and
# fuzz targets link to reach the library's insides; the shared library exports only
# what the sources mark visible, binds its own symbols to itself and leaves nothing
# undefined (outside the fuzz build).
function(qsvl_add_driver_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES")
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "qsvl_add_driver_library(${name}): no SOURCES")
  endif()
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC qsvl_common)
  set_target_properties(${name}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE qsvl_common)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic)
  # The library stays mapped once loaded (its last FreeLibrary still runs the detach entry), as
  # its C++ unique symbols already keep it with the GNU toolchain: its thread-local data sits in
  # the static thread-local area, which the C library gives back at an unload only when the
  # block is the last one taken, so unloading libraries out of order would use that area up.
  target_link_options(${name} PRIVATE -Wl,-z,nodelete)
  # The fuzz build leaves the sanitizer and coverage runtime in the fuzzer program, so a
  # library of it has those symbols undefined until it is loaded there.
  if(NOT QSVL_LIBFUZZER)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
