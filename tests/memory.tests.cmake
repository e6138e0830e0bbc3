# The end-to-end tests that run the program within a small address-space limit (ulimit -v)
# need it built without the sanitizers, which reserve terabytes of address space at start:
# the same sources and options as brivolt, into tools/brivolt_unsanitized.
if(BRIVOLT_SANITIZE)
  add_executable(brivolt_unsanitized ${BRIVOLT_SOURCES} ${PROJECT_SOURCE_DIR}/src/main/main.cc)
  target_include_directories(brivolt_unsanitized PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(brivolt_unsanitized SYSTEM BEFORE PRIVATE ${TOMLPLUSPLUS_MENDED_INCLUDE_DIR})
  target_compile_definitions(brivolt_unsanitized PRIVATE
    BRIVOLT_VERSION="${PROJECT_VERSION}"
    BRIVOLT_DEFAULT_HOST="${BRIVOLT_DEFAULT_HOST}")
  # Debug information is of no use to these tests and doubles the compile time.
  target_compile_options(brivolt_unsanitized PRIVATE -Wall -Wextra -Werror -fno-sanitize=all -g0)
  target_link_options(brivolt_unsanitized PRIVATE -fno-sanitize=all -static-libstdc++ -static-libgcc)
  target_link_libraries(brivolt_unsanitized PRIVATE Threads::Threads ${CMAKE_DL_LIBS}
    ${BRIVOLT_CODEC_LIBRARIES})
  set_target_properties(brivolt_unsanitized PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
