#!/bin/sh
# Builds the JSON fuzz target with clang's libFuzzer and runs it for a bounded time
# (FUZZ_SECONDS, default 60) from the seed corpus. Usage: fuzz/run.sh [build-dir]
# The seeds in fuzz/corpus are read only; new inputs go to a scratch corpus in build-dir.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
mkdir -p "$out/scratch-corpus"
# The reader and the records, with the small platform pieces they use.
sources="$(find "$root/src/api/json" "$root/src/api/models" -name '*.cc' ! -name '*_test.cc')
  $root/src/platform/quote.cc $root/src/platform/utf8.cc"
clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/json_fuzz.cc" $sources -o "$out/json_fuzz"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
"$out/json_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$out/scratch-corpus" "$root/fuzz/corpus"
