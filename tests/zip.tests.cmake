# ZIP reader: a bounded fuzz run (built with clang's libFuzzer at test time, as the JSON
# one is). The unit tests run inside brivolt_unit_tests.
find_program(BRIVOLT_CLANGXX clang++)
if(BRIVOLT_CLANGXX)
  add_test(NAME zip.fuzz
    COMMAND sh ${PROJECT_SOURCE_DIR}/fuzz/run.sh zip ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(zip.fuzz PROPERTIES ENVIRONMENT "FUZZ_SECONDS=45" TIMEOUT 400)
else()
  message(WARNING "clang++ not found: the ZIP fuzz test is not registered")
endif()
