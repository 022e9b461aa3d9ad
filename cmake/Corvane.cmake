# Helpers that keep every folder's CMakeLists.txt to a line or two.

# Adds the listed subfolders that exist.
macro(corvane_add_existing)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# The files matching the patterns (e.g. *.cpp) in the calling folder and in the named family
# subfolders of it (e.g. "subanimations" for scene/subanimations).
function(corvane_folder_files out)
  cmake_parse_arguments(ARG "" "" "FAMILIES;PATTERNS" ${ARGN})
  set(found "")
  foreach(folder "." ${ARG_FAMILIES})
    foreach(pattern ${ARG_PATTERNS})
      file(GLOB here CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${pattern})
      list(APPEND found ${here})
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One static library of every .cpp file in the calling folder and in its FAMILIES subfolders.
# Includes are written from the repository root: #include "engine/core/Error.h".
set_property(GLOBAL PROPERTY CORVANE_LIBRARIES "")
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;FAMILIES" ${ARGN})
  corvane_folder_files(sources FAMILIES ${ARG_FAMILIES} PATTERNS *.cpp *.c)
  corvane_folder_files(headers FAMILIES ${ARG_FAMILIES} PATTERNS *.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARIES ${name})
endfunction()

# An interface target that links every library of the project; benchmarks and
# fuzz targets link it and let the linker take what they use.
function(corvane_everything_target)
  if(NOT TARGET corvane_everything)
    get_property(libs GLOBAL PROPERTY CORVANE_LIBRARIES)
    add_library(corvane_everything INTERFACE)
    target_link_libraries(corvane_everything INTERFACE ${libs})
  endif()
endfunction()

# Test and fuzz-replay programs start once per test. A position-independent sanitized program
# spends a third of its start-up applying a million relocations, so they are linked at a fixed
# address; they are never shipped.
function(corvane_fixed_address_program target)
  if(CORVANE_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()
