# Build helpers shared by every folder.

# The form, menu and field tables name only the members a row needs and leave the rest to
# their default member initialisers: -Wmissing-field-initializers would flag every such row.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 with optimisation reports a std::string assigned or joined from a literal as an
# overlapping copy of 2^63 bytes once libstdc++'s _M_replace is inlined: a false report of that
# compiler (fixed in GCC 13) on a dozen ordinary lines. Debug builds keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
# CI builds with warnings as errors (scripts/test), so a new warning stops the build there.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
if(VELMORA_WERROR)
  add_compile_options(-Werror)
endif()

if(VELMORA_SANITIZE)
  foreach(s IN LISTS VELMORA_SANITIZE)
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()
# Debug builds link about a hundred test programs, each with the libraries' debug information:
# compressed, a build folder takes a quarter of the room.
set(_velmora_debug OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-Wl,--compress-debug-sections=zlib)
  set(_velmora_debug ON)
endif()
if(VELMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each listed folder; a listed folder without a CMakeLists.txt is an error, so a typo or
# a removed folder cannot drop code from the build unnoticed.
macro(velmora_subdirs)
  foreach(_d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_d} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${_d})
  endforeach()
endmacro()

# Debug builds make the libraries shared: a sanitized test program holds the sanitizers' data of
# every object it links, and about a hundred of them, each with its own static copy, fill the
# disk; shared, each library is there once.
option(VELMORA_SHARED_LIBS "Build the libraries as shared objects" ${_velmora_debug})

# velmora_library(name [PUBLIC libs...] [DEPS libs...]) : a library of every .cpp in the
# folder (static, or shared with VELMORA_SHARED_LIBS). PUBLIC are the libraries its headers expose (their users get them too); DEPS are
# linked privately, so a user of the library cannot lean on them without naming them.
function(velmora_library name)
  cmake_parse_arguments(A "" "" "PUBLIC;DEPS;SOURCES" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs AND NOT A_SOURCES)
    # A folder whose sources are still to come: headers only for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC} ${A_DEPS})
    return()
  endif()
  if(VELMORA_SHARED_LIBS)
    add_library(${name} SHARED ${_srcs} ${A_SOURCES})
  else()
    add_library(${name} STATIC ${_srcs} ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_DEPS})
  if(VELMORA_SHARED_LIBS)
    # A static library hands its private libraries on to the program's link line; the
    # programs (tests above all) rely on that, so the shared form does the same.
    foreach(_dep ${A_DEPS})
      target_link_libraries(${name} INTERFACE $<LINK_ONLY:${_dep}>)
    endforeach()
  endif()
endfunction()

# The environment every test process gets: no display, a marker that keeps the real
# firewall and service manager out of reach, sanitizer settings.
set(VELMORA_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "VELMORA_TEST_RUN=1"
  "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "VELMORA_BINARY_DIR=${PROJECT_BINARY_DIR}"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")

# velmora_test(name SOURCES ... LIBS ... [WHOLE] [LABELS ...] [TIMEOUT s])
# Each gtest case becomes its own CTest test, unless WHOLE: then the binary is one test
# (for suites that start a server once for all their cases).
function(velmora_test name)
  cmake_parse_arguments(A "WHOLE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/UiExpectations.cpp)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # gtest_discover_tests flattens its PROPERTIES list, so the environment is given through
  # the executor, which runs both the discovery and every case.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${VELMORA_TEST_ENV})
  if(A_WHOLE)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELMORA_TEST_ENV}"
      TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  endif()
endfunction()

# velmora_bench(name SOURCES ... LIBS ...)
function(velmora_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# velmora_fuzz(name SOURCES ... LIBS ...): a libFuzzer target. Its seed corpus is the folder's
# corpus/<last word of the name> when that exists (folders with several targets), else its
# corpus/; the pair is listed in fuzz-corpora.txt of the build folder for scripts/fuzz-corpora,
# and the sources in fuzz-sources.txt.
function(velmora_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  string(REGEX REPLACE ".*_" "" _word ${name})
  set(_corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  if(IS_DIRECTORY ${_corpus}/${_word})
    set(_corpus ${_corpus}/${_word})
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY VELMORA_FUZZ_CORPORA
    "${name} $<TARGET_FILE:${name}> ${_corpus}\n")
  # the sources, so that scripts/fuzz-corpora finds a fuzz entry point no target builds
  foreach(_src ${A_SOURCES})
    get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND_STRING PROPERTY VELMORA_FUZZ_SOURCES "${_abs}\n")
  endforeach()
endfunction()

# The stand-ins and demo handlers the demo's code answers from, for builds without the test
# folders (benchmarks, fuzzing): each folder added under binaryRoot unless already there.
function(velmora_demo_support binaryRoot)
  foreach(_pair standin:standin settings:settings_standin antispam:antispam_standin
                transfer:transfer_standin security:security_standin demo:demohandlers)
    string(REPLACE ":" ";" _pair ${_pair})
    list(GET _pair 0 _folder)
    list(GET _pair 1 _target)
    if(NOT TARGET ${_target})
      add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support/${_folder} ${binaryRoot}-${_folder})
    endif()
  endforeach()
endfunction()
