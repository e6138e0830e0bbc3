# JSON reader: a bounded fuzz run (built with clang's libFuzzer at test time, since the main
# build uses g++). The conformance suite runs inside brivolt_unit_tests.
find_program(BRIVOLT_CLANGXX clang++)
if(BRIVOLT_CLANGXX)
  add_test(NAME json.fuzz
    COMMAND sh ${PROJECT_SOURCE_DIR}/fuzz/run.sh json ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(json.fuzz PROPERTIES ENVIRONMENT "FUZZ_SECONDS=60" TIMEOUT 400)
else()
  message(WARNING "clang++ not found: the JSON fuzz test is not registered")
endif()
