# Shared build rules: warnings, sanitizers, test and benchmark helpers.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(KORVO_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

# GCC collects its garbage once its heap passes ggc-min-heapsize (at most 128 MB by default), and
# each collection walks the whole heap, the loaded precompiled header (100 to 215 MB) included:
# with that threshold a file that includes the window's headers collected many times over, about
# a sixth of its CPU time. Past 512 MB a file collects once or never; its peak memory grows by
# about a seventh (0.81 to 0.92 GB for the heaviest test file).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-heapsize=524288)
endif()

if(KORVO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC's flow analysis under the sanitizers reports uninitialised reads inside libstdc++'s
  # variant and vector that the plain build does not; the sanitizers themselves check for real ones.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
elseif(KORVO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # GCC warns that ThreadSanitizer does not instrument std::atomic_thread_fence, which Asio's
  # headers use; it is a note about the tool, and -Werror would stop every Asio user.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=thread)
elseif(NOT KORVO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KORVO_SANITIZE must be empty, address or thread")
endif()

# The fuzzing build carries libFuzzer's coverage instrumentation everywhere, so that it reaches
# the libraries a fuzzer links (korvo_add_fuzzer below).
if(KORVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVO_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Every test runs with the tests' fontconfig (test_fonts.cmake) and, in a sanitizer build, with
# KORVO_TEST_SANITIZE set to the sanitizer's name: the X server checks scale their waits by it
# (korvo/gui/window/testing/x11_test_lib.sh). ctest reads this file with the root folder's tests,
# before it starts any, and each test inherits the variables.
include(${CMAKE_CURRENT_LIST_DIR}/test_fonts.cmake)
set(korvo_test_environment "set(ENV{FONTCONFIG_FILE} \"${KORVO_TEST_FONTS_DIR}/fonts.conf\")\n")
if(KORVO_SANITIZE)
  string(APPEND korvo_test_environment "set(ENV{KORVO_TEST_SANITIZE} \"${KORVO_SANITIZE}\")\n")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/korvo_test_environment.cmake "${korvo_test_environment}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/korvo_test_environment.cmake)

# korvo_web_engine_tests(TEST...): tests whose program runs Qt WebEngine pages. Qt WebEngine
# frees an object of its own with the size of another type as it deletes a page, and keeps
# blocks it never frees: in an address build these tests run without the new/delete size check
# and the leak check (testing/sanitizers/README.md). Every memory error check stays on; the
# code they drive has its leaks checked by its tests without a web engine. In a thread build
# they run with die_after_fork=0: Qt WebEngine forks its helper process from the many-threaded
# program, after which ThreadSanitizer would end it at the next thread it starts.
function(korvo_web_engine_tests)
  if(KORVO_SANITIZE STREQUAL "address")
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0:detect_leaks=0")
  elseif(KORVO_SANITIZE STREQUAL "thread")
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "TSAN_OPTIONS=string_append: die_after_fork=0")
  endif()
endfunction()

find_program(KORVO_CCACHE ccache)
if(KORVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KORVO_CCACHE})
endif()

# Precompiled headers, one per kind of target: core (the standard library), test (with
# GoogleTest), ui (with Qt, korvo_ui's) and ui_test. GCC takes a precompiled header only when
# -fPIC and -pthread match the ones it was built with: code on Qt has both (from Qt and from
# korvo_ui), the rest neither, so a target on Qt reuses ui or ui_test and any other core or test.

# The precompiled headers declare fmt's formatting core as the shared library's (pch_core.h), so
# every file sees fmt as its shared library's users do, also in targets that do not link it.
add_compile_definitions(FMT_SHARED)

function(korvo_pch_target name header)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()
# Test code is compiled at -Og outside Debug builds: at -O2 GCC spends most of a test file's time
# inlining GoogleTest's assertions into test bodies that run once, and -Og costs about a twelfth
# less than -O1 (-O0 a third more: every inline function a test reaches is then emitted), while
# the libraries under test, the code that ships, keep -O2. The warnings stay on and errors alike.
set(KORVO_TEST_OPTIMIZE $<$<NOT:$<CONFIG:Debug>>:-Og>)

korvo_pch_target(korvo_pch_core ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)
korvo_pch_target(korvo_pch_test ${PROJECT_SOURCE_DIR}/cmake/pch_test.h GTest::gtest GTest::gmock)
target_compile_options(korvo_pch_test PRIVATE ${KORVO_TEST_OPTIMIZE})

# korvo_use_pch(TARGET core|test|ui|ui_test): TARGET reuses that kind's precompiled header.
function(korvo_use_pch target kind)
  set(from_core korvo_pch_core)
  set(from_test korvo_pch_test)
  set(from_ui korvo_ui)
  set(from_ui_test korvo_pch_ui_test)
  target_precompile_headers(${target} REUSE_FROM ${from_${kind}})
endfunction()

# Libraries and programs are unity builds: a GUI file spends most of its seconds on the headers
# it includes and the templates they instantiate (the topic variants, the window's state, the
# element builders), and a batch of files pays for them once. Files keep the names of their
# file-local helpers distinct within a target. 1 compiles every file alone.
set(KORVO_UNITY_BATCH 8 CACHE STRING "Source files per unity translation unit of a library or program (1: each file alone)")
if(KORVO_UNITY_BATCH GREATER 1)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KORVO_UNITY_BATCH})
  # GCC takes the source files that a batch includes for headers, and warns that a class of one
  # that holds a file-local type could break the one-definition rule; each is compiled once.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Test programs are unity builds of their own batch size: GoogleTest's headers instantiate their
# templates in every file that includes them, and a batch pays for that once. Test files
# therefore keep their helpers' names distinct across a program.
set(KORVO_TEST_UNITY_BATCH 8 CACHE STRING "Test files per unity translation unit (0: all of a program)")
function(korvo_unity_test target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${KORVO_TEST_UNITY_BATCH})
endfunction()

# korvo_add_test(NAME SOURCES a_test.cpp ... LIBS lib ...)
# One test program per library; every TEST becomes its own ctest case, labelled with the
# program's name (ctest -L NAME runs one program's cases: scripts/test PRESET NAME...).
function(korvo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${KORVO_TEST_OPTIMIZE})
  korvo_use_pch(${name} test)
  korvo_unity_test(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KORVO_TEST_BIN_DIR=${CMAKE_BINARY_DIR}" LABELS ${name})
endfunction()

# korvo_add_ui_test(NAME SOURCES a_test.cpp ... LIBS lib ...)
# A test program for Qt code: runs under an offscreen QApplication; its cases labelled as above.
function(korvo_add_ui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvo_ui_test_main)
  target_compile_options(${name} PRIVATE ${KORVO_TEST_OPTIMIZE})
  korvo_use_pch(${name} ui_test)
  korvo_unity_test(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KORVO_TEST_BIN_DIR=${CMAKE_BINARY_DIR}" LABELS ${name})
endfunction()

# korvo_add_benchmark(NAME SOURCES ... LIBS ... [MAIN target] [RUN_UNDER word ...]): built only
# with -DKORVO_BENCH=ON (the default and bench presets); MAIN is the library with the program's
# main (Google Benchmark's own by default). The ctest case NAME_once (labels "bench" and NAME)
# runs the program once, each case for one iteration (--benchmark_min_time=0, and
# KORVO_BENCH_ONCE for the cases that set their own run length: testing/bench_once.h), so that a
# benchmark that no longer builds or runs fails the tests; RUN_UNDER are the words before the
# program in that case (xvfb-run for a program that needs an X server). Its figures mean
# nothing: those come from the bench preset.
function(korvo_add_benchmark name)
  if(NOT KORVO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;LIBS;RUN_UNDER" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN benchmark::benchmark_main)
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ${ARG_MAIN})
  # Google Benchmark 1.7 (Debian 12) takes the minimum time as a bare number of seconds only.
  add_test(NAME ${name}_once COMMAND ${ARG_RUN_UNDER} $<TARGET_FILE:${name}> --benchmark_min_time=0)
  set_tests_properties(${name}_once PROPERTIES LABELS "bench;${name}" ENVIRONMENT KORVO_BENCH_ONCE=1)
endfunction()

# korvo_add_ui_benchmark(NAME SOURCES ... LIBS ...): a benchmark of Qt code, run under an
# offscreen QApplication (korvo_ui's bench main), reusing korvo_ui's precompiled Qt header.
function(korvo_add_ui_benchmark name)
  korvo_add_benchmark(${name} ${ARGN} MAIN korvo_ui_bench_main)
  if(TARGET ${name})
    korvo_use_pch(${name} ui)
  endif()
endfunction()

# korvo_add_fuzzer(NAME SOURCES a_fuzzer.cpp ... LIBS lib ... CORPUS folder [RSS_LIMIT_MB n])
# With -DKORVO_FUZZ=ON (clang only) NAME is a libFuzzer program of SOURCES linked with LIBS; the
# whole fuzzing build carries libFuzzer's coverage instrumentation (above), so it reaches the
# libraries under test as they are, with no second copy of their sources in the fuzzer. Every
# build also gets NAME_replay, a ctest case (label "fuzz") that hands each file of CORPUS
# (relative to the calling folder) to the target once: in the fuzzing build that is the fuzzer
# itself with -runs=0; elsewhere it is a plain program of SOURCES and the shared replay main.
# RSS_LIMIT_MB fails the replay, and a fuzzing run given the same -rss_limit_mb, once the
# process's resident memory passes n MiB: for the readers of a daemon's input, the window's bound.
function(korvo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;RSS_LIMIT_MB" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CORPUS)
    message(FATAL_ERROR "korvo_add_fuzzer(${name}): CORPUS is required")
  endif()
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  set(limit)
  if(ARG_RSS_LIMIT_MB)
    set(limit -rss_limit_mb=${ARG_RSS_LIMIT_MB})
  endif()
  if(KORVO_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}_replay COMMAND ${name} -runs=0 ${limit} ${corpus})
    # korvo_fuzzers builds them all: the fuzzing build makes only these and what they link.
    if(NOT TARGET korvo_fuzzers)
      add_custom_target(korvo_fuzzers)
    endif()
    add_dependencies(korvo_fuzzers ${name})
  else()
    add_executable(${name}_replay ${ARG_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} korvo_fuzz_replay_main)
    korvo_use_pch(${name}_replay core)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${limit} ${corpus})
  endif()
  set_tests_properties(${name}_replay PROPERTIES LABELS fuzz)
endfunction()

# korvo_add_window_page(NAME SOURCES ... [LIBS lib ...] [TEST_SUPPORT ...] [TESTS ...])
# A page's window half: a library on the window's core that the window's assembly links. Its test
# fixtures join the window's test support and its tests the window's test program, so that a
# page's tests are batched with the others' instead of linking a program of their own.
function(korvo_add_window_page name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;TEST_SUPPORT;TESTS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC korvo_window_core ${ARG_LIBS})
  korvo_use_pch(${name} ui)
  set_property(GLOBAL APPEND PROPERTY KORVO_WINDOW_PAGES ${name})
  foreach(kind TEST_SUPPORT TESTS)
    foreach(source ${ARG_${kind}})
      get_filename_component(path ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY KORVO_WINDOW_PAGE_${kind} ${path})
    endforeach()
  endforeach()
endfunction()
