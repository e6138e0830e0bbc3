// Reading a ~55 MB project list: our record reader (straight into ProjectListResponse)
// against nlohmann::json's tree and simdjson's DOM, in one run on the same text.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "alloc_counter.h"
#include "api/models/auth_project.h"
#include "project_list_gen.h"

namespace {

const std::string& text() {
  // Built on the first call and shared afterwards. The benchmarks fetch it before their loops, so
  // generating the text is not timed.
  static const std::string t = make_project_list(kBenchProjects);
  return t;
}

void BM_Brivolt_ProjectListResponse(benchmark::State& state) {
  const std::string& t = text();
  for (auto _ : state) {
    auto parsed = ProjectListResponse::from_json(t);
    if (!parsed.ok()) state.SkipWithError(parsed.error().c_str());
    benchmark::DoNotOptimize(parsed.value().projects.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_Nlohmann_Tree(benchmark::State& state) {
  const std::string& t = text();
  for (auto _ : state) {
    // parse() throws on malformed text by default, so there is no error branch here.
    auto doc = nlohmann::json::parse(t);
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

// The parser lives outside the loop, so after the first parse its buffers are reused and later
// iterations do not pay for allocating them. The text is copied once, also untimed, because
// simdjson wants readable padding after its end.
void BM_Simdjson_Dom_Warm(benchmark::State& state) {
  simdjson::padded_string padded(text());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}

// A new parser in each iteration makes the timing include allocating its buffers, which is the
// difference from the warm run.
void BM_Simdjson_Dom_Cold(benchmark::State& state) {
  simdjson::padded_string padded(text());
  for (auto _ : state) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}

// The heap that reading takes at its peak, beyond the text itself, and what the record
// keeps once read.
void report_memory() {
  // Fetched before start(), since the first call generates the text and its allocations would
  // otherwise be counted.
  const std::string& t = text();
  alloc_counter::start();
  {
    auto parsed = ProjectListResponse::from_json(t);
    // Read while parsed is still alive, so it is what the record holds after the reader's
    // temporary blocks are gone; the peak also includes those.
    std::size_t kept = alloc_counter::current();
    std::printf("text: %.1f MB, %zu projects; reading peak: %.1f MB, record kept: %.1f MB\n",
                t.size() / 1e6, parsed.value().projects.size(), alloc_counter::peak() / 1e6,
                kept / 1e6);
  }
  // The inner block has already destroyed parsed, so its memory was released inside the counting
  // window.
  alloc_counter::stop();
}

}  // namespace

BENCHMARK(BM_Brivolt_ProjectListResponse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Nlohmann_Tree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Simdjson_Dom_Warm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Simdjson_Dom_Cold)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Runs before the benchmarks, so counting is off again when timing begins.
  report_memory();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
