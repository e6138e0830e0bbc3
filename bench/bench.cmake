# Benchmarks (-DBRIVOLT_BENCH=ON; build them in Release without sanitizers for real figures).
find_package(benchmark REQUIRED)
find_package(simdjson REQUIRED)
find_package(nlohmann_json REQUIRED)

# Reading a large project list: our record reader against nlohmann::json and simdjson.
add_executable(json_bench
  ${PROJECT_SOURCE_DIR}/bench/json_bench.cc
  ${PROJECT_SOURCE_DIR}/bench/project_list_gen.cc
  ${PROJECT_SOURCE_DIR}/bench/alloc_counter.cc)
target_compile_options(json_bench PRIVATE -Wall -Wextra -Werror)
target_link_libraries(json_bench PRIVATE brivolt_core benchmark::benchmark simdjson::simdjson
  nlohmann_json::nlohmann_json)

# A large project list through the real client, against curl and simdjson (bench/project_list.sh).
add_executable(project_list_fetch ${PROJECT_SOURCE_DIR}/bench/project_list_fetch.cc)
target_compile_options(project_list_fetch PRIVATE -Wall -Wextra -Werror)
target_link_libraries(project_list_fetch PRIVATE brivolt_core)
add_executable(project_list_file
  ${PROJECT_SOURCE_DIR}/bench/project_list_file.cc
  ${PROJECT_SOURCE_DIR}/bench/project_list_gen.cc)
target_compile_options(project_list_file PRIVATE -Wall -Wextra -Werror)
target_link_libraries(project_list_file PRIVATE simdjson::simdjson)

# Receiving a large reply through the libcurl transport, with and without a declared length.
add_executable(receive_bench
  ${PROJECT_SOURCE_DIR}/bench/receive_bench.cc
  ${PROJECT_SOURCE_DIR}/bench/alloc_counter.cc)
target_compile_options(receive_bench PRIVATE -Wall -Wextra -Werror)
target_link_libraries(receive_bench PRIVATE brivolt_core benchmark::benchmark)

# The upload step alone, an archive file sent with given settings (bench/upload.sh).
add_executable(upload_archive ${PROJECT_SOURCE_DIR}/bench/upload_archive.cc)
target_compile_options(upload_archive PRIVATE -Wall -Wextra -Werror)
target_link_libraries(upload_archive PRIVATE brivolt_core)
