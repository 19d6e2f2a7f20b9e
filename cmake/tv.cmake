# Shared build settings and helpers for every subsystem library.

add_library(tv_options INTERFACE)
target_compile_options(tv_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C>:-Wall>)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a unity batch GCC takes the included sources for headers and warns that their
  # types use an unnamed namespace, which within one source is what it is for.
  target_compile_options(tv_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
# Shots replay bit for bit on every build type and on the server, so every product is
# rounded before it is added (clang fuses them by default) and nothing may reorder or
# approximate float maths: the whole tree builds so, and a configuration that asks
# otherwise fails here.
set(TV_FP_FORBIDDEN "-ffast-math|-Ofast|-ffp-contract=(fast|on)|-ffp-model=fast|-funsafe-math-optimizations|-fassociative-math|-freciprocal-math")
foreach(var CMAKE_C_FLAGS CMAKE_CXX_FLAGS)
  foreach(suffix "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
    if("${${var}${suffix}}" MATCHES "(^| )(${TV_FP_FORBIDDEN})")
      message(FATAL_ERROR "${var}${suffix} asks for ${CMAKE_MATCH_2}: the simulation must build without contraction or fast-math")
    endif()
  endforeach()
endforeach()
if(CMAKE_BUILD_TYPE)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" TV_BUILD_TYPE_UPPER)
  foreach(var CMAKE_C_FLAGS_${TV_BUILD_TYPE_UPPER} CMAKE_CXX_FLAGS_${TV_BUILD_TYPE_UPPER})
    if("${${var}}" MATCHES "(^| )(${TV_FP_FORBIDDEN})")
      message(FATAL_ERROR "${var} asks for ${CMAKE_MATCH_2}: the simulation must build without contraction or fast-math")
    endif()
  endforeach()
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)

target_include_directories(tv_options INTERFACE
  ${PROJECT_SOURCE_DIR}/SOURCE/COMMON
  ${PROJECT_SOURCE_DIR}/SOURCE/PLATFORM)
find_package(Threads REQUIRED)
target_link_libraries(tv_options INTERFACE Threads::Threads)

# The instrumented build (TV_SANITIZE, and TV_BUILD_FUZZ which needs clang) compiles
# everything once for the tests, the fuzzers and the benchmarks alike.
set(TV_INSTRUMENTED OFF)
set(TV_COVERAGE "")
if(TV_SANITIZE OR TV_BUILD_FUZZ)
  set(TV_INSTRUMENTED ON)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Reports need file and line only; full debug info doubles compile and link time.
    add_compile_options(-gline-tables-only)
  endif()
endif()
if(TV_TSAN)
  if(TV_SANITIZE)
    message(FATAL_ERROR "TV_TSAN and TV_SANITIZE cannot be combined")
  endif()
  # Its few programs run briefly: -O1 (what ThreadSanitizer advises) compiles the game
  # they link for less than -O2.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  endif()
endif()
if(TV_BUILD_FUZZ)
  # Coverage for the fuzzers, in the code under test only (tv_library, tv_coverage).
  set(TV_COVERAGE -fsanitize=fuzzer-no-link)
endif()

# tv_coverage(target...): the target is code under test that the fuzzers should see.
function(tv_coverage)
  foreach(t ${ARGN})
    target_compile_options(${t} PRIVATE ${TV_COVERAGE})
  endforeach()
endfunction()

# Called in a directory of test drivers, fixture writers or benchmarks: in the
# instrumented build its code is compiled more often than it runs, so unoptimised, and
# without the undefined-behaviour checks, which are for the code under test (they cost a
# third of these files' compile time); AddressSanitizer stays.
function(tv_lighter_when_instrumented)
  if(TV_INSTRUMENTED)
    add_compile_options(-O0 -fno-sanitize=undefined)
  endif()
endfunction()

# ccache where installed; tools/test.sh sets its base directory so that a clone in
# another folder hits the same entries.
option(TV_CCACHE "Compile through ccache where it is installed" ON)
find_program(TV_CCACHE_PROGRAM ccache)
if(TV_CCACHE AND TV_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${TV_CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TV_CCACHE_PROGRAM})
endif()

# lld links the many test programs several times faster than the default linker.
find_program(TV_LLD ld.lld)
if(TV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The sanitizer builds make the subsystem libraries shared: their 300 test, fuzz and
# benchmark programs then link against them instead of copying the whole game into
# each. The game itself, and the benchmarks that are run, stay static.
if(TV_INSTRUMENTED OR TV_TSAN)
  set(TV_SHARED_DEFAULT ON)
else()
  set(TV_SHARED_DEFAULT OFF)
endif()
option(TV_SHARED_LIBS "Build the subsystem libraries shared" ${TV_SHARED_DEFAULT})

# tv_library(name DIR dir SOURCES ... DEPS ...): one library per subsystem directory,
# static unless TV_SHARED_LIBS.
function(tv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_INCLUDE" ${ARGN})
  if(NOT TV_SHARED_LIBS)
    add_library(${name} STATIC ${A_SOURCES})
    target_link_libraries(${name} PUBLIC tv_options ${A_DEPS})
  else()
    # Libraries of one layer link each other (the kernel and the platform, the game's
    # data, simulation and match), which shared libraries cannot do: each takes the
    # compile settings of the project's libraries it names, leaves their symbols to be
    # resolved in the program, and passes them on to the programs that link it.
    add_library(${name} SHARED ${A_SOURCES})
    set(own "")
    set(outside "")
    foreach(dep ${A_DEPS})
      if(dep MATCHES "^(tv_|relaykit_)" AND NOT dep STREQUAL "tv_lzma_dec")
        list(APPEND own ${dep})
      else()
        list(APPEND outside ${dep})
      endif()
    endforeach()
    target_link_libraries(${name} PUBLIC tv_options ${outside})
    target_link_libraries(${name} INTERFACE ${own})
    foreach(dep ${own})
      target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>)
      target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_OPTIONS>)
    endforeach()
  endif()
  tv_coverage(${name})
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
endfunction()

# A program that runs the game links the top library, tv_app, which declares the
# libraries below it; each library declares the ones below it that it uses.
function(tv_link_game target)
  target_link_libraries(${target} PRIVATE tv_app)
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
