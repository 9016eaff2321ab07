# korvane_add_library(<folder> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library korvane_<folder> per src folder; headers are included as "<folder>/<file>.h".
function(korvane_add_library folder)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT A_SOURCES)  # a folder whose first source file has not been written yet
    add_library(korvane_${folder} INTERFACE)
    target_include_directories(korvane_${folder} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvane_${folder} INTERFACE ${A_PUBLIC_LIBS})
    return()
  endif()
  add_library(korvane_${folder} STATIC ${A_SOURCES})
  target_include_directories(korvane_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvane_${folder} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# korvane_add_test(<name> SOURCES ... [LIBS ...] [ENV ...] [SERIAL] [OWN_MAIN | WIDGETS_MAIN])
# Builds <name>_test with GoogleTest and registers each test case with CTest.
# UI tests run offscreen; SERIAL keeps a binary's cases from running in parallel with each other;
# WIDGETS_MAIN for a test of real widgets (its main() makes the widget library's application object
# first: tests/test_support/widgets_test_main.cpp); OWN_MAIN for a test that brings its own main().
function(korvane_add_test name)
  cmake_parse_arguments(A "SERIAL;OWN_MAIN;WIDGETS_MAIN" "" "SOURCES;LIBS;ENV" ${ARGN})
  if(A_WIDGETS_MAIN)
    list(APPEND A_SOURCES ${PROJECT_SOURCE_DIR}/tests/test_support/widgets_test_main.cpp)
    list(APPEND A_LIBS korvane_dui)
    set(A_OWN_MAIN TRUE)
  endif()
  add_executable(${name}_test ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KORVANE_TEST_TARGETS ${name}_test)
  target_link_libraries(${name}_test PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  if(NOT A_OWN_MAIN)
    target_link_libraries(${name}_test PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name}_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The environment travels on the command line: a list in the ENVIRONMENT property does not survive
  # gtest_discover_tests, which splits it into separate properties.
  set_target_properties(${name}_test PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;KORVANE_DATA_DIR=${KORVANE_DATA_DIR};${KORVANE_TEST_ENV};${A_ENV}")
  set(props)
  if(A_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  # NO_PRETTY_VALUES: a parameterised test's CTest name is its gtest name (Suite/Fixture.Test/Case), without
  # the printed parameter, which for a struct without PrintTo is a dump of its bytes, pointers included.
  gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests PROPERTIES ${props})
endfunction()

# korvane_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir>)
# With clang: a libFuzzer binary <name>_fuzzer. Otherwise the same entry point linked with a replay
# driver. Either way CTest replays the seed corpus, so every crash file added there is a regression test.
function(korvane_add_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_fuzzer ${A_SOURCES})
  target_link_libraries(${name}_fuzzer PRIVATE ${A_LIBS})
  target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})  # "fuzz/fuzz_folder.h"
  set_target_properties(${name}_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${name}_corpus COMMAND ${name}_fuzzer -runs=0 ${A_CORPUS})
  else()
    target_sources(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_${name}_corpus COMMAND ${name}_fuzzer ${A_CORPUS})
  endif()
endfunction()

# korvane_add_bench(<name> SOURCES ... [LIBS ...]) -> bench/<name>_bench, run by ./build.sh bench.
function(korvane_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_bench ${A_SOURCES})
  target_link_libraries(${name}_bench PRIVATE ${A_LIBS})
  target_compile_definitions(${name}_bench PRIVATE KORVANE_DATA_DIR="${KORVANE_DATA_DIR}")
  set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
