# Shared build settings and helpers for every subsystem library.

add_library(tv_options INTERFACE)
target_compile_options(tv_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C>:-Wall>)
target_include_directories(tv_options INTERFACE
  ${PROJECT_SOURCE_DIR}/SOURCE/COMMON
  ${PROJECT_SOURCE_DIR}/SOURCE/PLATFORM)
find_package(Threads REQUIRED)
target_link_libraries(tv_options INTERFACE Threads::Threads)

if(TV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TV_TSAN)
  if(TV_SANITIZE)
    message(FATAL_ERROR "TV_TSAN and TV_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(TV_BUILD_FUZZ)
  # Everything is built with coverage so the fuzzers see the code under test.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tv_library(name DIR dir SOURCES ... DEPS ...): one static library per subsystem directory.
function(tv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tv_options ${A_DEPS})
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
endfunction()

# The subsystems call one another (the engine calls the GUI loader, the GUI calls
# the engine), so programs link them as one group that the linker rescans.
set(TV_GAME_LIBS "" CACHE INTERNAL "")
function(tv_register_game_lib name)
  set(TV_GAME_LIBS ${TV_GAME_LIBS} ${name} CACHE INTERNAL "")
endfunction()

function(tv_link_game target)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${TV_GAME_LIBS}>")
endfunction()

# Adds every direct subdirectory of the calling directory that has a CMakeLists.txt.
function(tv_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
