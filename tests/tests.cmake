# Unit tests (next to the code they test) and end-to-end tests of the built binary, all under ctest.
include(GoogleTest)

file(GLOB_RECURSE BRIVOLT_UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_test.cc)
add_executable(brivolt_unit_tests ${BRIVOLT_UNIT_TESTS})
target_compile_options(brivolt_unit_tests PRIVATE -Wall -Wextra -Werror)
target_link_libraries(brivolt_unit_tests PRIVATE brivolt_core GTest::gtest GTest::gtest_main GTest::gmock)
gtest_discover_tests(brivolt_unit_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "BRIVOLT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# Small test-only programs (tests/tools/x.cc -> executable x) that end-to-end tests drive.
file(GLOB BRIVOLT_TEST_TOOLS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/tools/*.cc)
set(BRIVOLT_TOOL_TARGETS "")
foreach(tool_file ${BRIVOLT_TEST_TOOLS})
  get_filename_component(tool_name ${tool_file} NAME_WE)
  add_executable(${tool_name} ${tool_file})
  target_compile_options(${tool_name} PRIVATE -Wall -Wextra -Werror)
  target_link_libraries(${tool_name} PRIVATE brivolt_core)
  set_target_properties(${tool_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()

# One ctest entry per end-to-end test file, so they run in parallel under ctest -j.
file(GLOB BRIVOLT_E2E_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/test_*.py)
foreach(test_file ${BRIVOLT_E2E_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  add_test(NAME e2e.${test_name}
    COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider ${test_file}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/e2e)
  set_tests_properties(e2e.${test_name} PROPERTIES
    ENVIRONMENT "BRIVOLT_BIN=$<TARGET_FILE:brivolt>;BRIVOLT_SOURCE_DIR=${PROJECT_SOURCE_DIR};BRIVOLT_TOOLS_DIR=${CMAKE_BINARY_DIR}/tools"
    TIMEOUT 600)
endforeach()

# Extra test registrations of individual modules (fuzzing, conformance suites).
file(GLOB BRIVOLT_EXTRA_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.tests.cmake)
foreach(extra ${BRIVOLT_EXTRA_TESTS})
  include(${extra})
endforeach()
