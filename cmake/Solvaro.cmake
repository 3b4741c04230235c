# Helpers shared by every module's CMakeLists.

# Warnings for our own targets only (third-party headers stay quiet).
function(solvaro_warnings target)
  # Designated initializers leave members at their defaults on purpose.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(SOLVARO_WERROR)
    # GCC's maybe-uninitialized misfires at -O1 inside std::variant and
    # std::optional; it stays a warning.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=maybe-uninitialized)
  endif()
endfunction()

# Exposes a module's headers under one prefix, e.g. "core/json/value.hpp".
# Each target gets an include folder holding only its own prefix, so a module
# can include another module's headers only by linking that module.
function(solvaro_module_headers target prefix source_dir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(link ${root}/${prefix} ABSOLUTE)
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${source_dir} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Exposes the listed headers of one folder under <prefix>/, each by its own
# link, so a target sees exactly the headers of the parts it links.
function(solvaro_expose_headers target prefix source_dir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.hpp$")
      get_filename_component(folder ${root}/${prefix}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${source_dir}/${file} ${root}/${prefix}/${file} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# One module of the application library, in two layers:
#   solvaro_<name>_records  the RECORDS files: plain records and their field
#                           tables, linking RECORD_LINKS (other records, core)
#   solvaro_<name>          every other header and the SOURCES, linking the
#                           module's records and LINKS (modules below it)
# A header is visible only to targets linking its layer, so an include that
# reaches up (database -> a store, records -> database) fails to compile.
#   solvaro_module(<name> RECORDS a.hpp a.cpp ... RECORD_LINKS ...
#                         SOURCES b.cpp ... LINKS ...)
function(solvaro_module name)
  cmake_parse_arguments(ARG "" "" "RECORDS;RECORD_LINKS;SOURCES;LINKS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.hpp)
  list(FILTER headers EXCLUDE REGEX "^(tests|bench|desktop)/")
  # A sub-folder with a CMakeLists.txt of its own is a module of its own.
  foreach(header IN LISTS headers)
    string(REGEX MATCH "^[^/]+/" top "${header}")
    if(top AND EXISTS ${dir}/${top}CMakeLists.txt)
      list(REMOVE_ITEM headers ${header})
    endif()
  endforeach()
  set(upper_headers ${headers})
  if(ARG_RECORDS)
    list(REMOVE_ITEM upper_headers ${ARG_RECORDS})
    set(record_sources ${ARG_RECORDS})
    list(FILTER record_sources INCLUDE REGEX "\\.cpp$")
    set(records solvaro_${name}_records)
    if(record_sources)
      add_library(${records} STATIC ${record_sources})
      solvaro_warnings(${records})
      target_link_libraries(${records} PUBLIC core ${ARG_RECORD_LINKS})
    else()
      add_library(${records} INTERFACE)
      target_link_libraries(${records} INTERFACE core ${ARG_RECORD_LINKS})
    endif()
    solvaro_expose_headers(${records} solvaro/${name} ${dir} ${ARG_RECORDS})
  endif()
  if(ARG_SOURCES OR upper_headers)
    set(module solvaro_${name})
    if(ARG_SOURCES)
      add_library(${module} STATIC ${ARG_SOURCES})
      solvaro_warnings(${module})
      target_link_libraries(${module} PUBLIC core ${records} ${ARG_LINKS})
    else()
      add_library(${module} INTERFACE)
      target_link_libraries(${module} INTERFACE core ${records} ${ARG_LINKS})
    endif()
    solvaro_expose_headers(${module} solvaro/${name} ${dir} ${upper_headers})
  endif()
endfunction()

# The program's own operator new (core/base/small_blocks.hpp) where the
# build has it: in the program, its tools and benchmarks, and in the suites
# ThreadSanitizer runs. Builds with AddressSanitizer keep the library's.
function(solvaro_program_heap target)
  if(TARGET core_small_blocks)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:core_small_blocks>)
  endif()
endfunction()

# Gives each NAME="path" definition to those of the target's own sources that
# name it, not to the whole target: a checkout's path in every file's flags
# would keep the compiler cache from serving a clone made elsewhere. A source
# that starts to name one is found at the next `cmake --preset`.
#   solvaro_path_definitions(<target> NAME="value" ...)
function(solvaro_path_definitions target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(definition IN LISTS ARGN)
    string(REGEX MATCH "^[A-Za-z0-9_]+" name "${definition}")
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE file)
      if(NOT EXISTS ${file})
        continue()
      endif()
      file(STRINGS ${file} naming REGEX "${name}" LIMIT_COUNT 1)
      if(naming)
        set_property(SOURCE ${file} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
      endif()
    endforeach()
  endforeach()
endfunction()

# A module's test suite: one GoogleTest program, labelled by module.
#   solvaro_tests(<module> SOURCES a.cpp ... LIBRARIES lib ...)
function(solvaro_tests module)
  if(NOT SOLVARO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  string(REPLACE "/" "_" name ${module})
  set(target ${name}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  solvaro_warnings(${target})
  solvaro_program_heap(${target})
  # Fixture files are found from here: __FILE__ is relative under ccache.
  solvaro_path_definitions(${target} TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # One ctest entry per suite: a process per case costs more than the cases.
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS ${name})
endfunction()

# A module's benchmark program, built only with SOLVARO_BENCH.
#   solvaro_bench(<name> [OWN_HEAP] SOURCES a.cpp ... LIBRARIES lib ...)
# OWN_HEAP: the program brings its own operator new (to count the heap).
function(solvaro_bench name)
  if(NOT SOLVARO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_HEAP" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name}_bench ${ARG_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${ARG_LIBRARIES} benchmark::benchmark solvaro_bench_main)
  solvaro_warnings(${name}_bench)
  # The program's memory settings, so the figures are the program's (linked
  # directly, so its objects come with the library they need).
  target_link_libraries(${name}_bench PRIVATE core_program_memory)
  if(NOT ARG_OWN_HEAP)
    solvaro_program_heap(${name}_bench)
  endif()
  set_property(GLOBAL APPEND PROPERTY SOLVARO_BENCHMARKS ${name}_bench)
endfunction()

# Every "*_test.cpp" below the calling folder, so a new test file needs no edit here.
function(solvaro_test_sources out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# libFuzzer targets, built only in the fuzz preset (clang) and run for a
# bounded time by scripts/fuzz.sh. The custom target "fuzz" builds them all.
#   solvaro_fuzz(<name> SOURCES a.cpp ... LIBRARIES lib ...)
option(SOLVARO_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
function(solvaro_fuzz name)
  if(NOT SOLVARO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name}_fuzz ${ARG_SOURCES})
  target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBRARIES})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  solvaro_warnings(${name}_fuzz)
  if(NOT TARGET fuzz)
    add_custom_target(fuzz)
  endif()
  add_dependencies(fuzz ${name}_fuzz)
endfunction()
