# Shared build rules: warnings, sanitizers, test and benchmark helpers.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(KORVO_WERROR)
    add_compile_options(-Werror)
  endif()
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

find_program(KORVO_CCACHE ccache)
if(KORVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KORVO_CCACHE})
endif()

# One precompiled GoogleTest/GoogleMock header that every test program reuses.
function(korvo_gtest_pch)
  if(TARGET korvo_gtest_pch)
    return()
  endif()
  add_library(korvo_gtest_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/gtest_pch.cpp)
  target_link_libraries(korvo_gtest_pch PUBLIC GTest::gtest GTest::gmock)
  target_precompile_headers(korvo_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# korvo_add_test(NAME SOURCES a_test.cpp ... LIBS lib ...)
# One test program per library; every TEST becomes its own ctest case.
function(korvo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  korvo_gtest_pch()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM korvo_gtest_pch)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KORVO_TEST_BIN_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# korvo_add_ui_test(NAME SOURCES a_test.cpp ... LIBS lib ...)
# A test program for Qt code: runs under an offscreen QApplication and reuses korvo_ui's
# precompiled Qt header.
function(korvo_add_ui_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvo_ui_test_main)
  target_precompile_headers(${name} REUSE_FROM korvo_ui)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KORVO_TEST_BIN_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# korvo_add_benchmark(NAME SOURCES ... LIBS ... [MAIN target]): built only with -DKORVO_BENCH=ON;
# MAIN is the library with the program's main (Google Benchmark's own by default).
function(korvo_add_benchmark name)
  if(NOT KORVO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN benchmark::benchmark_main)
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ${ARG_MAIN})
endfunction()

# korvo_add_ui_benchmark(NAME SOURCES ... LIBS ...): a benchmark of Qt code, run under an
# offscreen QApplication (korvo_ui's bench main), reusing korvo_ui's precompiled Qt header.
function(korvo_add_ui_benchmark name)
  korvo_add_benchmark(${name} ${ARGN} MAIN korvo_ui_bench_main)
  if(TARGET ${name})
    target_precompile_headers(${name} REUSE_FROM korvo_ui)
  endif()
endfunction()

# korvo_add_fuzzer(NAME SOURCES ... LIBS ...): built only with -DKORVO_FUZZ=ON and clang.
function(korvo_add_fuzzer name)
  if(NOT KORVO_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVO_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
